/*
 * Collects triangles into shared vertex and index buffers and hands them to SDL in batches. A
 * frame runs Begin, then BeginItem, the Add calls and EndItem for each item, then Submit or
 * SubmitInOrder. Polygons are given in view space and are clipped and projected here, while screen
 * vertices go in as they are. Draw orders the item numbers, by depth if asked, and joins
 * neighbours with the same picture and blending.
 */
#include "platform/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "platform/Picture.h"
#include "platform/RenderSystem.h"

namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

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

bool RenderView::Culled(const Vector3& c, float radius) const {
    Vector3 v = ToView(c);
    if (v.z + radius < nearZ || v.z - radius > farZ) return true;
    // Side planes of the frustum through the camera; their normals are normalised by hand.
    float hx = width * 0.5f / focal, hy = height * 0.5f / focal;
    // These factors turn the plane expressions below into true distances comparable with radius.
    // With hx = 1, nx is about 0.707, so a centre at x 3, z 1 lies 1.41 outside and a sphere of
    // radius 1 is culled. A sphere near a frustum corner may be kept though it is out of view.
    float nx = 1.0f / std::sqrt(1 + hx * hx), ny = 1.0f / std::sqrt(1 + hy * hy);
    if ((v.x - hx * v.z) * nx > radius || (-v.x - hx * v.z) * nx > radius) return true;
    if ((v.y - hy * v.z) * ny > radius || (-v.y - hy * v.z) * ny > radius) return true;
    return false;
}

void RenderQueue::Begin(const RenderView& view) {
    view_ = view;
    vertices_.clear();
    indices_.clear();
    items_.clear();
    open_ = nullptr;
}

void RenderQueue::BeginItem(float depth, const Picture* picture, Blend blend) {
    // indexCount starts at 0 and is filled in by EndItem, so end each item before beginning the
    // next.
    items_.push_back({depth, static_cast<std::uint32_t>(items_.size()), picture, blend,
                      static_cast<int>(indices_.size()), 0, static_cast<int>(vertices_.size())});
    open_ = &items_.back();
}

void RenderQueue::EmitVertex(const Vertex& v) {
    // Divides by depth, so z must not be 0; AddPolygon clips at the near plane first. Screen y
    // grows downwards, hence the minus below.
    float iz = 1.0f / v.view.z;
    SDL_Vertex s;
    s.position.x = view_.width * 0.5f + v.view.x * iz * view_.focal;
    s.position.y = view_.height * 0.5f - v.view.y * iz * view_.focal;
    s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
    s.tex_coord = {v.u, v.v};
    vertices_.push_back(s);
}

void RenderQueue::AddPolygon(const Vertex* corners, int n) {
    // The limit of 8 belongs to the 9 places in clipped; raise both together.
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
        // Runs only when the edge crosses the plane, so the two depths differ and the division is
        // sound. With nearZ 1, a at 3 and b at 0, t is -2 / -3, two thirds of the way to b.
        if (ain != bin) clipped[m++] = LerpVertex(a, b, (nearZ - a.view.z) / (b.view.z - a.view.z));
    }
    if (m < 3) return;
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < m; ++i) EmitVertex(clipped[i]);
    // A fan from the first corner, valid because a clipped convex polygon stays convex: 5 corners
    // give 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < m; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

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
    // An item clipped away entirely is dropped, so it cannot split a batch. The open item is
    // always the last one, and open_ must be reset because it would now dangle.
    if (open_->indexCount == 0) items_.pop_back();
    open_ = nullptr;
}

int RenderQueue::Submit(SDL_Renderer* r) { return Draw(r, true); }
int RenderQueue::SubmitInOrder(SDL_Renderer* r) { return Draw(r, false); }

int RenderQueue::Draw(SDL_Renderer* r, bool sorted) {
    if (open_) EndItem();
    order_.resize(items_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    if (sorted)
        std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
            const Item& x = items_[a];
            const Item& y = items_[b];
            if (x.depth != y.depth) return x.depth > y.depth;
            // std::sort does not keep the order of equals; seq does, so items at one depth are
            // drawn as added instead of flickering.
            return x.seq < y.seq;
        });
    int calls = 0;
    std::size_t i = 0;
    while (i < order_.size()) {
        const Item& first = items_[order_[i]];
        batch_.clear();
        std::size_t j = i;
        for (; j < order_.size(); ++j) {
            const Item& it = items_[order_[j]];
            if (it.picture != first.picture || it.blend != first.blend) break;
            // Indices already count from the start of vertices_, so ranges from different items
            // join without any shifting.
            batch_.insert(batch_.end(), indices_.begin() + it.firstIndex,
                          indices_.begin() + it.firstIndex + it.indexCount);
        }
        SDL_BlendMode mode = first.blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_Texture* tex = first.picture ? RenderSystem::TextureFor(*first.picture) : nullptr;
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(r, mode);
        // An item whose picture has no texture is skipped and not counted, rather than drawn as a
        // plain coloured shape.
        if (!first.picture || tex) {
            SDL_RenderGeometry(r, tex, vertices_.data(), static_cast<int>(vertices_.size()), batch_.data(),
                               static_cast<int>(batch_.size()));
            ++calls;
        }
        i = j;
    }
    return calls;
}
