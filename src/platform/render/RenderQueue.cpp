/*
 * Collects a frame's drawing as items, then draws them through SDL or a software rasteriser, or
 * blends them straight into a picture. Begin stores the view and empties the lists. Triangle items
 * are then built between BeginItem and EndItem, while AddRect makes a whole item in one call; both
 * kinds share one item list, so their relative order is kept. Submit sorts items from far to near,
 * SubmitInOrder keeps the order they were added in. For queues holding only rectangles,
 * ComposeRects does the blending on the CPU and keeps resampled pictures between calls, and the
 * signature methods hash the contents so that two frames can be compared.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FrameSignature.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareRaster.h"

namespace {
// Clamped first because converting a float outside a byte's range is undefined; the added half
// rounds to nearest, so 0.5 gives 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Blends linearly in view space, so it belongs before the perspective division in EmitVertex. t is
// not clamped; AddPolygon passes values within 0..1.
RenderQueue::Vertex LerpVertex(const RenderQueue::Vertex& a, const RenderQueue::Vertex& b, float t) {
    RenderQueue::Vertex o;
    o.view = a.view + (b.view - a.view) * t;
    o.color = {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
               a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
    o.u = a.u + (b.u - a.u) * t;
    o.v = a.v + (b.v - a.v) * t;
    return o;
}
}  // namespace

// Tests a bounding sphere and returns true only when it lies wholly beyond one plane. A sphere
// near a corner of the frustum may be kept although nothing of it shows, which costs time but
// loses nothing.
bool RenderView::Culled(const Vector3& c, float radius) const {
    Vector3 v = ToView(c);
    if (v.z + radius < nearZ || v.z - radius > farZ) return true;
    // Side planes of the frustum through the camera; their normals are normalised by hand.
    float hx = width * 0.5f / focal, hy = height * 0.5f / focal;
    // hx and hy are the tangents of the half angles of view, and nx and ny turn the plane
    // expressions into true distances comparable with radius. With hx = 1, a centre at x = 3, z =
    // 2 is (3 - 2) × 0.707 = 0.707 outside the right plane: radius 0.5 is culled, radius 1 is
    // kept.
    float nx = 1.0f / std::sqrt(1 + hx * hx), ny = 1.0f / std::sqrt(1 + hy * hy);
    if ((v.x - hx * v.z) * nx > radius || (-v.x - hx * v.z) * nx > radius) return true;
    if ((v.y - hy * v.z) * ny > radius || (-v.y - hy * v.z) * ny > radius) return true;
    return false;
}

// Must come before anything is added, since EmitVertex projects with the stored view. The
// resampled pictures are left alone here, so they carry over from frame to frame.
void RenderQueue::Begin(const RenderView& view) {
    view_ = view;
    vertices_.clear();
    indices_.clear();
    items_.clear();
    rects_.clear();
    open_ = nullptr;
}

// Records where the item's indices and vertices start; the index count stays 0 until EndItem fills
// it in, so each item has to be ended before the next one begins.
void RenderQueue::BeginItem(float depth, const Picture* picture, Blend blend) {
    items_.push_back({depth, static_cast<std::uint32_t>(items_.size()), picture, blend,
                      static_cast<int>(indices_.size()), 0, static_cast<int>(vertices_.size())});
    // Points into items_, so it holds only until the next push_back, which may move the storage.
    open_ = &items_.back();
}

// Projects a view-space vertex to pixels; z must be positive, which the near clip in AddPolygon
// sees to. With width 1080 and focal 900, x = 1 at z = 3 lands at 540 + 300 = 840. Screen y grows
// downwards, hence the minus sign.
void RenderQueue::EmitVertex(const Vertex& v) {
    float iz = 1.0f / v.view.z;
    SDL_Vertex s;
    s.position.x = view_.width * 0.5f + v.view.x * iz * view_.focal;
    s.position.y = view_.height * 0.5f - v.view.y * iz * view_.focal;
    s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
    s.tex_coord = {v.u, v.v};
    vertices_.push_back(s);
}

// Corners must go round a convex polygon: both the clip bound of n + 1 and the triangle fan rest
// on that. Calls outside an item, or with fewer than 3 or more than 8 corners, add nothing.
void RenderQueue::AddPolygon(const Vertex* corners, int n) {
    if (!open_ || n < 3 || n > 8) return;
    // Clip against the near plane (Sutherland-Hodgman, one plane): at most n + 1 corners.
    Vertex clipped[9];
    int m = 0;
    float nearZ = view_.nearZ;
    for (int i = 0; i < n; ++i) {
        const Vertex& a = corners[i];
        const Vertex& b = corners[(i + 1) % n];
        bool ain = a.view.z >= nearZ, bin = b.view.z >= nearZ;
        if (ain) clipped[m++] = a;
        // The edge crosses the plane, so its ends differ in z and the division cannot be by zero.
        // A quad with one corner too near keeps 3 corners and gains 2 crossings, giving 5 corners
        // and 3 triangles.
        if (ain != bin) clipped[m++] = LerpVertex(a, b, (nearZ - a.view.z) / (b.view.z - a.view.z));
    }
    if (m < 3) return;
    // Indices are absolute positions in vertices_, which lets Draw join items into one batch
    // without renumbering.
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < m; ++i) EmitVertex(clipped[i]);
    for (int i = 1; i + 1 < m; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

// Takes pixel positions as they are, with no projection or clipping. AddScreenTriangle refers to
// these vertices by their position within the item, starting from 0.
void RenderQueue::AddScreenVertex(float x, float y, const Color& c, float u, float v) {
    SDL_Vertex s;
    s.position = {x, y};
    s.color = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    s.tex_coord = {u, v};
    vertices_.push_back(s);
}

void RenderQueue::AddScreenTriangle(int a, int b, int c) {
    if (!open_) return;
    indices_.push_back(open_->firstVertex + a);
    indices_.push_back(open_->firstVertex + b);
    indices_.push_back(open_->firstVertex + c);
}

void RenderQueue::EndItem() {
    if (!open_) return;
    open_->indexCount = static_cast<int>(indices_.size()) - open_->firstIndex;
    // An item whose polygons were all clipped away is dropped. The open item is the last one, so
    // pop_back removes the right one, and its sequence number goes to the next item without
    // creating a duplicate.
    if (open_->indexCount == 0) items_.pop_back();
    open_ = nullptr;
}

void RenderQueue::AddRect(float x0, float y0, float x1, float y1, const Picture* picture, float u0, float v0, float u1,
                          float v1, const Color& c, Blend blend) {
    // The open item has to be closed before items_ grows, because open_ points into that storage.
    if (open_) EndItem();
    rects_.push_back({{x0, y0, x1 - x0, y1 - y0}, u0, v0, u1, v1, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}});
    // Depth 0 puts rectangles after items of positive depth in a sorted draw, and in the order
    // added among themselves. The last field is the index into rects_, by which Draw tells them
    // from triangle items.
    items_.push_back({0, static_cast<std::uint32_t>(items_.size()), picture, blend, static_cast<int>(indices_.size()), 0,
                      static_cast<int>(vertices_.size()), static_cast<int>(rects_.size()) - 1});
}

// Each variant returns the number of draw calls. None of them empties the queue, so the same
// contents can be drawn again until Begin.
int RenderQueue::Submit(SDL_Renderer* r) { return Draw(r, true); }
int RenderQueue::SubmitInOrder(SDL_Renderer* r) { return Draw(r, false); }
int RenderQueue::Submit(SoftwareRaster& r) { return Draw(r, true); }
int RenderQueue::SubmitInOrder(SoftwareRaster& r) { return Draw(r, false); }

void RenderQueue::DrawRect(SDL_Renderer* r, const Rect& rc, const Picture* picture, SDL_BlendMode mode) {
    // Without a picture the tint itself is the fill colour.
    if (!picture) {
        SDL_SetRenderDrawBlendMode(r, mode);
        SDL_SetRenderDrawColor(r, rc.color.r, rc.color.g, rc.color.b, rc.color.a);
        SDL_RenderFillRectF(r, &rc.dst);
        return;
    }
    SDL_Texture* tex = RenderSystem::TextureFor(*picture);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetTextureColorMod(tex, rc.color.r, rc.color.g, rc.color.b);
    SDL_SetTextureAlphaMod(tex, rc.color.a);
    // SDL takes the source area in whole picture pixels, so the 0..1 coordinates are scaled and
    // rounded: u from 0.25 to 0.75 of a 200-pixel picture gives x = 50 and width 100.
    SDL_Rect src{static_cast<int>(rc.u0 * picture->width() + 0.5f), static_cast<int>(rc.v0 * picture->height() + 0.5f),
                 static_cast<int>((rc.u1 - rc.u0) * picture->width() + 0.5f),
                 static_cast<int>((rc.v1 - rc.v0) * picture->height() + 0.5f)};
    SDL_RenderCopyF(r, tex, &src, &rc.dst);
    // Other items use the same texture with vertex colours: leave it unmodulated.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
}

// Sorts indices rather than the items, so items_ keeps the order in which things were added.
void RenderQueue::Order(bool sorted) {
    if (open_) EndItem();
    order_.resize(items_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    if (sorted)
        std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
            const Item& x = items_[a];
            const Item& y = items_[b];
            if (x.depth != y.depth) return x.depth > y.depth;
            // std::sort does not keep equal elements in order; the sequence number does, so items
            // of the same depth don't swap from frame to frame.
            return x.seq < y.seq;
        });
}

int RenderQueue::Draw(SoftwareRaster& r, bool sorted) {
    Order(sorted);
    int calls = 0;  // counted as the SDL path batches them, so the figures compare
    const Item* prev = nullptr;
    for (std::uint32_t k : order_) {
        const Item& it = items_[k];
        if (it.rect >= 0) {
            const Rect& rc = rects_[it.rect];
            r.DrawRect(rc.dst, it.picture, rc.u0, rc.v0, rc.u1, rc.v1, rc.color, it.blend);
            ++calls;
            prev = nullptr;
            continue;
        }
        r.DrawTriangles(vertices_.data(), indices_.data() + it.firstIndex, it.indexCount, it.picture, it.blend);
        // A new call is counted where the SDL path would start a batch: at a change of picture or
        // blend, or after a rectangle. Items with pictures A, A, B, A and one blend count as 3.
        if (!prev || prev->picture != it.picture || prev->blend != it.blend) ++calls;
        prev = &it;
    }
    return calls;
}

int RenderQueue::Draw(SDL_Renderer* r, bool sorted) {
    Order(sorted);
    int calls = 0;
    std::size_t i = 0;
    while (i < order_.size()) {
        const Item& first = items_[order_[i]];
        SDL_BlendMode mode = first.blend == Blend::Additive ? SDL_BLENDMODE_ADD
                             : first.blend == Blend::Opaque ? SDL_BLENDMODE_NONE
                                                            : SDL_BLENDMODE_BLEND;
        if (first.rect >= 0) {
            DrawRect(r, rects_[first.rect], first.picture, mode);
            ++calls;
            ++i;
            continue;
        }
        batch_.clear();
        std::size_t j = i;
        for (; j < order_.size(); ++j) {
            const Item& it = items_[order_[j]];
            // Only neighbours in the draw order are merged. Gathering matching items from further
            // on would draw them ahead of what lies between.
            if (it.picture != first.picture || it.blend != first.blend || it.rect >= 0) break;
            batch_.insert(batch_.end(), indices_.begin() + it.firstIndex,
                          indices_.begin() + it.firstIndex + it.indexCount);
        }
        SDL_Texture* tex = first.picture ? RenderSystem::TextureFor(*first.picture) : nullptr;
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(r, mode);
        // A picture whose texture could not be had is skipped and not counted, rather than drawn
        // as plain coloured triangles.
        if (!first.picture || tex) {
            SDL_RenderGeometry(r, tex, vertices_.data(), static_cast<int>(vertices_.size()), batch_.data(),
                               static_cast<int>(batch_.size()));
            ++calls;
        }
        i = j;
    }
    return calls;
}

// RectSignature, RectSourceScale and ComposeRects index rects_ with every item's rect unchecked,
// so this must be true before they are called. An empty queue counts as true.
bool RenderQueue::OnlyRects() const {
    for (const Item& it : items_)
        if (it.rect < 0) return false;
    return true;
}

namespace {
// FNV-1a over the bytes of what it is given.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void operator()(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
};
}  // namespace

void RenderQueue::Sign(FrameSignature& sig) const {
    sig.Word(items_.size());
    for (const Item& it : items_) {
        sig.Value(it.depth);
        // rect + 1 turns the -1 of a triangle item into 0, and the shift keeps it clear of the
        // blend in the low byte.
        sig.Word(static_cast<std::uint64_t>(it.blend) | static_cast<std::uint64_t>(it.rect + 1) << 8);
        sig.Word(static_cast<std::uint64_t>(it.firstIndex) | static_cast<std::uint64_t>(it.indexCount) << 32);
        sig.Word(it.picture ? it.picture->id() : 0);
        // Id and version stand in for the pixels, so a picture changed through data() needs
        // Touch() for the signature to change.
        sig.Word(it.picture ? it.picture->version() : 0);
    }
    sig.Bytes(vertices_.data(), vertices_.size() * sizeof(SDL_Vertex));
    sig.Bytes(indices_.data(), indices_.size() * sizeof(int));
    for (const Rect& r : rects_) {
        sig.Value(r.dst);
        float uv[4] = {r.u0, r.v0, r.u1, r.v1};
        sig.Value(uv);
        sig.Value(r.color);
    }
}

// Leaves out the depth, since AddRect gives each rectangle the same one; the order of the items
// enters through the order of hashing.
std::uint64_t RenderQueue::RectSignature() const {
    Fnv mix;
    for (const Item& it : items_) {
        const Rect& r = rects_[it.rect];
        mix(&r.dst, sizeof r.dst);
        float uv[4] = {r.u0, r.v0, r.u1, r.v1};
        mix(uv, sizeof uv);
        mix(&r.color, sizeof r.color);
        mix(&it.blend, sizeof it.blend);
        std::uint64_t pid = it.picture ? it.picture->id() : 0;
        std::uint32_t ver = it.picture ? it.picture->version() : 0;
        mix(&pid, sizeof pid);
        mix(&ver, sizeof ver);
    }
    // The view size is part of the result, so a resized output gives a new signature even when no
    // rectangle moved.
    float size[2] = {view_.width, view_.height};
    mix(size, sizeof size);
    return mix.h;
}

namespace {
inline int Mul255(int a, int b) {  // a * b / 255, rounded
    // Adding t >> 8 makes the shift by 8 act as a division by 255 without dividing: 255 × 255
    // gives 65153, then 65407, then 255, so full times full stays full.
    int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
}  // namespace

// One row of a tinted picture over the composed layer (RGBA bytes). A source pixel of no alpha
// leaves a blended pixel as it is, so it is passed over.
template <RenderBlend B>
void ComposeRow(std::uint8_t* dp, const std::uint8_t* sp, int step, int n, int mr, int mg, int mb, int ma) {
    // A step of 0 reads the same source pixel again for the whole row, which is how a plain fill
    // uses one white pixel. The fourth destination byte is never written, so the layer stays
    // opaque.
    for (int k = 0; k < n; ++k, dp += 4, sp += step) {
        const int sa = Mul255(sp[3], ma);
        if (B != RenderBlend::Opaque && sa == 0) continue;
        const int sr = Mul255(sp[0], mr), sg = Mul255(sp[1], mg), sb = Mul255(sp[2], mb);
        if constexpr (B == RenderBlend::Opaque) {
            dp[0] = static_cast<std::uint8_t>(sr);
            dp[1] = static_cast<std::uint8_t>(sg);
            dp[2] = static_cast<std::uint8_t>(sb);
        } else if constexpr (B == RenderBlend::Additive) {
            // Light is added in proportion to the source's alpha and stops at 255, where a byte
            // would otherwise wrap round to dark.
            dp[0] = static_cast<std::uint8_t>(std::min(255, dp[0] + Mul255(sr, sa)));
            dp[1] = static_cast<std::uint8_t>(std::min(255, dp[1] + Mul255(sg, sa)));
            dp[2] = static_cast<std::uint8_t>(std::min(255, dp[2] + Mul255(sb, sa)));
        } else {
            // Moves the destination towards the source by sa / 255. The 255 added inside keeps
            // Mul255's argument from going negative, and subtracting sa takes it out again: source
            // 200 over 100 at sa 128 gives 100 + 178 - 128 = 150.
            dp[0] = static_cast<std::uint8_t>(dp[0] + Mul255(sr - dp[0] + 255, sa) - sa);
            dp[1] = static_cast<std::uint8_t>(dp[1] + Mul255(sg - dp[1] + 255, sa) - sa);
            dp[2] = static_cast<std::uint8_t>(dp[2] + Mul255(sb - dp[2] + 255, sa) - sa);
        }
    }
}

// The largest number of picture pixels falling on one unit of a rectangle, over both axes: a
// 512-pixel-wide picture drawn 256 wide gives 2. Plain fills and empty rectangles don't count, and
// 0 means that no picture was measured.
float RenderQueue::RectSourceScale() const {
    float scale = 0;
    for (const Item& it : items_) {
        const Rect& r = rects_[it.rect];
        if (!it.picture || r.dst.w <= 0 || r.dst.h <= 0) continue;
        scale = std::max({scale, std::abs(r.u1 - r.u0) * it.picture->width() / r.dst.w,
                          std::abs(r.v1 - r.v0) * it.picture->height() / r.dst.h});
    }
    return scale;
}

// Returns the picture scaled to the rectangle, for the clipped pixel region only, with rows packed
// at (px1 - px0) × 4 bytes. The memory belongs to a cache slot that a later call may overwrite, so
// use it before asking for another. The region must not be empty.
const std::uint8_t* RenderQueue::Resampled(const Item& it, const Rect& r, float x0, float y0, float x1, float y1,
                                           int px0, int py0, int px1, int py1) const {
    const Picture* pic = it.picture;
    Fnv mix;
    const std::uint64_t id = pic->id();
    const std::uint32_t version = pic->version();
    // The tint is left out of the key because ComposeRow applies it afterwards.
    const float geometry[8] = {r.u0, r.v0, r.u1, r.v1, x0, y0, x1, y1};
    const int region[4] = {px0, py0, px1, py1};
    mix(&id, sizeof id);
    mix(&version, sizeof version);
    mix(geometry, sizeof geometry);
    mix(region, sizeof region);
    const std::uint64_t key = mix.h;
    ++resampleClock_;
    Resample* slot = &resampled_[0];
    for (Resample& c : resampled_) {
        if (c.key == key && !c.pixels.empty()) {
            c.used = resampleClock_;
            return c.pixels.data();
        }
        // Remembers the least recently used slot, to be overwritten if no key matches.
        if (c.used < slot->used) slot = &c;
    }
    // Bilinear, in 8-bit fixed point; kept while the picture and its place stay the same (a
    // cross-fade only changes the tints), so a changing layer costs a blend, not a resample.
    const int n = px1 - px0, rows = py1 - py0;
    slot->key = key;
    slot->used = resampleClock_;
    slot->pixels.resize(static_cast<std::size_t>(n) * rows * 4);
    std::vector<int>& colIndex = colIndex_;
    std::vector<int>& colWeight = colWeight_;
    colIndex.resize(n);
    colWeight.resize(n);
    for (int x = px0; x < px1; ++x) {
        // Samples at pixel centres, hence the halves. A 4-pixel-wide picture over 8 pixels from x0
        // = 0: pixel 3 gives 3.5 / 8 × 4 - 0.5 = 1.25, so column 1 with weight 64 of 256 towards
        // column 2.
        float fu = r.u0 + (x + 0.5f - x0) / (x1 - x0) * (r.u1 - r.u0);
        float sx = std::clamp(fu * pic->width() - 0.5f, 0.0f, pic->width() - 1.0f);
        int ix = static_cast<int>(sx);
        colIndex[x - px0] = ix;
        // The last column gets weight 0, which makes the loop below read the same pixel twice
        // instead of one past the row's end.
        colWeight[x - px0] = ix + 1 < pic->width() ? static_cast<int>((sx - ix) * 256) : 0;
    }
    std::uint8_t* dp = slot->pixels.data();
    for (int y = py0; y < py1; ++y) {
        float fv = r.v0 + (y + 0.5f - y0) / (y1 - y0) * (r.v1 - r.v0);
        float sy = std::clamp(fv * pic->height() - 0.5f, 0.0f, pic->height() - 1.0f);
        int iy = static_cast<int>(sy);
        const int ay = static_cast<int>((sy - iy) * 256);
        const std::uint8_t* row0 = pic->data() + static_cast<std::size_t>(iy) * pic->pitch();
        const std::uint8_t* row1 = pic->data() + static_cast<std::size_t>(std::min(iy + 1, pic->height() - 1)) * pic->pitch();
        for (int k = 0; k < n; ++k, dp += 4) {
            int ix = colIndex[k] * 4, ax = colWeight[k];
            int nx = ax ? 4 : 0;
            for (int ch = 0; ch < 4; ++ch) {
                int top = row0[ix + ch] * (256 - ax) + row0[ix + nx + ch] * ax;
                int bot = row1[ix + ch] * (256 - ax) + row1[ix + nx + ch] * ax;
                // The two weights each sum to 256, so the total is scaled by 65536 and the shift
                // by 16 removes it; the largest sum, 255 × 65536, fits an int.
                dp[ch] = static_cast<std::uint8_t>((top * (256 - ay) + bot * ay) >> 16);
            }
        }
    }
    return slot->pixels.data();
}

// Draws in the order added, without sorting. scale converts the rectangles' units to pixels of
// out.
void RenderQueue::ComposeRects(Picture& out, const Color& clear, float scale) const {
    const int ow = out.width(), oh = out.height();
    std::uint8_t* o = out.data();
    const std::uint8_t cr = ToByte(clear.r), cg = ToByte(clear.g), cb = ToByte(clear.b);
    // Alpha is set to 255 whatever clear.a says.
    for (int i = 0; i < ow * oh; ++i) {
        o[i * 4] = cr;
        o[i * 4 + 1] = cg;
        o[i * 4 + 2] = cb;
        o[i * 4 + 3] = 255;
    }
    static const std::uint8_t kWhite[4] = {255, 255, 255, 255};
    for (const Item& it : items_) {
        const Rect& r = rects_[it.rect];
        float x0 = r.dst.x * scale, y0 = r.dst.y * scale;
        float x1 = (r.dst.x + r.dst.w) * scale, y1 = (r.dst.y + r.dst.h) * scale;
        // Also keeps Resampled from dividing by a zero width or height.
        if (x1 <= x0 || y1 <= y0) continue;
        // Rounds outwards, so a pixel touched only in part is painted at full strength: 10.4 to
        // 20.2 covers pixels 10 to 20.
        int px0 = std::max(0, static_cast<int>(std::floor(x0))), px1 = std::min(ow, static_cast<int>(std::ceil(x1)));
        int py0 = std::max(0, static_cast<int>(std::floor(y0))), py1 = std::min(oh, static_cast<int>(std::ceil(y1)));
        if (px1 <= px0 || py1 <= py0) continue;
        const int mr = r.color.r, mg = r.color.g, mb = r.color.b, ma = r.color.a;
        const int n = px1 - px0;
        // Without a picture every source pixel is white (the tint alone).
        const std::uint8_t* src = it.picture ? Resampled(it, r, x0, y0, x1, y1, px0, py0, px1, py1) : kWhite;
        const int step = it.picture ? 4 : 0;
        for (int y = py0; y < py1; ++y) {
            std::uint8_t* dp = o + (static_cast<std::size_t>(y) * ow + px0) * 4;
            const std::uint8_t* sp = it.picture ? src + static_cast<std::size_t>(y - py0) * n * 4 : kWhite;
            switch (it.blend) {
                case Blend::Opaque: ComposeRow<Blend::Opaque>(dp, sp, step, n, mr, mg, mb, ma); break;
                case Blend::Additive: ComposeRow<Blend::Additive>(dp, sp, step, n, mr, mg, mb, ma); break;
                case Blend::Alpha: ComposeRow<Blend::Alpha>(dp, sp, step, n, mr, mg, mb, ma); break;
            }
        }
    }
    // The pixels were written through data(), which does not change the version; without this the
    // renderer would keep showing the old texture.
    out.Touch();
}
