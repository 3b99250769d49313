#include "platform/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/render/Picture.h"

namespace {
constexpr std::uint32_t kLanes = 0x00FF00FF;  // two 8-bit channels with room to multiply
constexpr std::uint32_t kOpaque = 0xFF000000u;

inline int Mul255(int a, int b) {  // a * b / 255, rounded
    int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
// Both lanes of x (each at most 255 * 255) divided by 255, rounded.
inline std::uint32_t Div255Lanes(std::uint32_t x) {
    x += 0x00800080;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}
// Both lanes of a and b mixed by f / 256.
inline std::uint32_t Lerp2(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    return ((a * (256 - f) + b * f) >> 8) & kLanes;
}
inline bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline std::uint32_t Load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A source colour (0..255 channels) over one frame pixel.
template <RenderBlend B>
inline void Put(std::uint32_t& d, int r, int g, int b, int a) {
    if constexpr (B == RenderBlend::Opaque) {
        d = kOpaque | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    } else if constexpr (B == RenderBlend::Alpha) {
        std::uint32_t ia = 255 - static_cast<std::uint32_t>(a);
        std::uint32_t rb = static_cast<std::uint32_t>(r << 16 | b) * a + (d & kLanes) * ia;
        std::uint32_t g2 = static_cast<std::uint32_t>(g) * a + ((d >> 8) & 0xFF) * ia;
        d = kOpaque | Div255Lanes(rb) | (Div255Lanes(g2) << 8);
    } else {
        std::uint32_t rb = (d & kLanes) + Div255Lanes(static_cast<std::uint32_t>(r << 16 | b) * a);
        std::uint32_t g2 = ((d >> 8) & 0xFF) + Div255Lanes(static_cast<std::uint32_t>(g) * a);
        std::uint32_t over = rb & 0x01000100;  // saturate the lanes that passed 255
        rb = (rb | (over - (over >> 8))) & kLanes;
        g2 = g2 > 255 ? 255 : g2;
        d = kOpaque | rb | (g2 << 8);
    }
}

// Bilinear texel at 16.16 texel coordinates (texel centres at integers), as RGBA lanes:
// rb = R | B << 16, ga = G | A << 16.
struct Texels {
    const std::uint8_t* data;
    int width, height, pitch;
    int maxU = 0, maxV = 0;  // last texel centres, 16.16
    void Sample(int u, int v, std::uint32_t& rb, std::uint32_t& ga) const {
        int ix = u >> 16, iy = v >> 16;
        std::uint32_t fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
        int nx = ix + 1 < width ? 4 : 0;
        const std::uint8_t* r0 = data + static_cast<std::ptrdiff_t>(iy) * pitch + ix * 4;
        const std::uint8_t* r1 = iy + 1 < height ? r0 + pitch : r0;
        std::uint32_t p00 = Load(r0), p10 = Load(r0 + nx), p01 = Load(r1), p11 = Load(r1 + nx);
        rb = Lerp2(Lerp2(p00 & kLanes, p10 & kLanes, fx), Lerp2(p01 & kLanes, p11 & kLanes, fx), fy);
        ga = Lerp2(Lerp2((p00 >> 8) & kLanes, (p10 >> 8) & kLanes, fx),
                   Lerp2((p01 >> 8) & kLanes, (p11 >> 8) & kLanes, fx), fy);
    }
    // The alpha alone (a white picture: glows, particles).
    int Alpha(int u, int v) const {
        int ix = u >> 16, iy = v >> 16;
        int fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
        int nx = ix + 1 < width ? 4 : 0;
        const std::uint8_t* r0 = data + static_cast<std::ptrdiff_t>(iy) * pitch + ix * 4 + 3;
        const std::uint8_t* r1 = iy + 1 < height ? r0 + pitch : r0;
        int top = r0[0] * (256 - fx) + r0[nx] * fx, bot = r1[0] * (256 - fx) + r1[nx] * fx;
        return (top * (256 - fy) + bot * fy) >> 16;
    }
};

// One span's attributes in 16.16 fixed point: colour 0..255, texel coordinates.
struct Span {
    int r, g, b, a, u, v;
    int dr, dg, db, da, du, dv;
};

template <bool Tex, bool Flat, RenderBlend B>
void Shade(std::uint32_t* d, int n, Span s, const Texels& t) {
    for (int i = 0; i < n; ++i, ++d) {
        int r = s.r >> 16, g = s.g >> 16, b = s.b >> 16, a = s.a >> 16;
        if constexpr (Tex) {
            std::uint32_t rb, ga;
            t.Sample(std::clamp(s.u, 0, t.maxU), std::clamp(s.v, 0, t.maxV), rb, ga);
            s.u += s.du;
            s.v += s.dv;
            int ta = static_cast<int>(ga >> 16);
            if (B != RenderBlend::Opaque && ta == 0) {
                if constexpr (!Flat) s.r += s.dr, s.g += s.dg, s.b += s.db, s.a += s.da;
                continue;
            }
            r = Mul255(static_cast<int>(rb & 0xFF), r);
            g = Mul255(static_cast<int>(ga & 0xFF), g);
            b = Mul255(static_cast<int>(rb >> 16), b);
            a = Mul255(ta, a);
        }
        if constexpr (!Flat) s.r += s.dr, s.g += s.dg, s.b += s.db, s.a += s.da;
        Put<B>(*d, r, g, b, a);
    }
}

// One colour through a white picture's alpha.
template <RenderBlend B>
void ShadeMask(std::uint32_t* d, int n, Span s, const Texels& t, SDL_Color c) {
    for (int i = 0; i < n; ++i, ++d, s.u += s.du, s.v += s.dv) {
        int a = Mul255(t.Alpha(std::clamp(s.u, 0, t.maxU), std::clamp(s.v, 0, t.maxV)), c.a);
        if (B == RenderBlend::Opaque || a) Put<B>(*d, c.r, c.g, c.b, a);
    }
}

template <bool Tex, bool Flat>
void ShadeBlend(RenderBlend blend, std::uint32_t* d, int n, const Span& s, const Texels& t) {
    switch (blend) {
        case RenderBlend::Opaque: Shade<Tex, Flat, RenderBlend::Opaque>(d, n, s, t); break;
        case RenderBlend::Alpha: Shade<Tex, Flat, RenderBlend::Alpha>(d, n, s, t); break;
        case RenderBlend::Additive: Shade<Tex, Flat, RenderBlend::Additive>(d, n, s, t); break;
    }
}

void BuildTerms(SoftwareRaster::MaskTerms& m, SDL_Color mod, RenderBlend blend) {
    if (m.valid && m.blend == blend && SameColor(m.mod, mod)) return;
    m.mod = mod;
    m.blend = blend;
    m.valid = true;
    m.minAlpha = 256;
    for (int ta = 255; ta >= 0; --ta) {
        const auto a = static_cast<std::uint32_t>(Mul255(ta, mod.a));
        if (a) m.minAlpha = ta;
        const std::uint32_t srb = static_cast<std::uint32_t>(mod.r << 16 | mod.b) * a, sg = mod.g * a;
        if (blend == RenderBlend::Additive) {
            m.rb[ta] = Div255Lanes(srb);
            m.g[ta] = Div255Lanes(sg);
        } else {
            m.rb[ta] = srb;
            m.g[ta] = sg;
        }
        m.ia[ta] = 255 - a;
    }
}

// A row of a rectangle (or of a picture whose rows run along the screen's): per pixel, texel
// column (relative to the mixed row) and weight; the texel row mixed vertically as RGBA lanes
// (coloured pictures) or as alpha alone (white ones, with their tint's terms).
struct RowInput {
    const std::uint32_t* rbs;
    const std::uint32_t* gas;
    const std::uint8_t* alphas;
    const SoftwareRaster::MaskTerms* terms;
    SDL_Color mod;
};
using RectRow = void (*)(std::uint32_t*, int, const int*, const int*, const RowInput&);

template <RenderBlend B>
void TexelRow(std::uint32_t* d, int n, const int* cols, const int* weights, const RowInput& in) {
    const std::uint32_t *rbs = in.rbs, *gas = in.gas;
    const SDL_Color mod = in.mod;
    for (int k = 0; k < n; ++k) {
        int i = cols[k];
        std::uint32_t f = static_cast<std::uint32_t>(weights[k]);
        std::uint32_t ga = Lerp2(gas[i], gas[i + 1], f);
        int a = Mul255(static_cast<int>(ga >> 16), mod.a);
        if (B != RenderBlend::Opaque && a == 0) continue;
        std::uint32_t rb = Lerp2(rbs[i], rbs[i + 1], f);
        Put<B>(d[k], Mul255(static_cast<int>(rb & 0xFF), mod.r), Mul255(static_cast<int>(ga & 0xFF), mod.g),
               Mul255(static_cast<int>(rb >> 16), mod.b), a);
    }
}

template <RenderBlend B>
void MaskRow(std::uint32_t* d, int n, const int* cols, const int* weights, const RowInput& in) {
    if constexpr (B == RenderBlend::Opaque) {
        std::fill(d, d + n, kOpaque | static_cast<std::uint32_t>(in.mod.r << 16 | in.mod.g << 8 | in.mod.b));
    } else {
        const std::uint8_t* al = in.alphas;
        const SoftwareRaster::MaskTerms& m = *in.terms;
        for (int k = 0; k < n; ++k) {
            const int i = cols[k], f = weights[k];
            const int ta = (al[i] * (256 - f) + al[i + 1] * f) >> 8;
            if (ta < m.minAlpha) continue;
            const std::uint32_t x = d[k];
            if constexpr (B == RenderBlend::Alpha) {
                const std::uint32_t ia = m.ia[ta];
                d[k] = kOpaque | Div255Lanes(m.rb[ta] + (x & kLanes) * ia) |
                       (Div255Lanes(m.g[ta] + ((x >> 8) & 0xFF) * ia) << 8);
            } else {
                std::uint32_t rb = (x & kLanes) + m.rb[ta];
                std::uint32_t g2 = ((x >> 8) & 0xFF) + m.g[ta];
                std::uint32_t over = rb & 0x01000100;  // saturate the lanes that passed 255
                rb = (rb | (over - (over >> 8))) & kLanes;
                g2 = g2 > 255 ? 255 : g2;
                d[k] = kOpaque | rb | (g2 << 8);
            }
        }
    }
}

RectRow PickRow(bool mask, RenderBlend blend) {
    switch (blend) {
        case RenderBlend::Opaque: return mask ? &MaskRow<RenderBlend::Opaque> : &TexelRow<RenderBlend::Opaque>;
        case RenderBlend::Alpha: return mask ? &MaskRow<RenderBlend::Alpha> : &TexelRow<RenderBlend::Alpha>;
        case RenderBlend::Additive: break;
    }
    return mask ? &MaskRow<RenderBlend::Additive> : &TexelRow<RenderBlend::Additive>;
}

// Shades the parts of a row whose texels can show: where both texels a pixel mixes have an alpha
// below `minAlpha` the blends leave the pixel as it is (the rim of a tile is a frame round a
// transparent middle, a glow's corners are empty). Columns run one way along the row.
template <class AlphaAt>
void ShadeVisible(RectRow row, std::uint32_t* d, int n, const int* cols, const int* weights, const RowInput& in,
                  int used, int minAlpha, AlphaAt alphaAt) {
    const bool up = cols[n - 1] >= cols[0];
    for (int t = 0; t < used;) {
        while (t < used && alphaAt(t) < minAlpha) ++t;
        if (t == used) break;
        const int t0 = t;
        while (t < used && alphaAt(t) >= minAlpha) ++t;
        const int t1 = t - 1;
        // Pixels mixing any of texels t0 .. t1: columns t0 - 1 .. t1.
        int k0, k1;
        if (up) {
            k0 = static_cast<int>(std::lower_bound(cols, cols + n, t0 - 1) - cols);
            k1 = static_cast<int>(std::upper_bound(cols, cols + n, t1) - cols);
        } else {
            k0 = static_cast<int>(std::lower_bound(cols, cols + n, t1, std::greater<int>()) - cols);
            k1 = static_cast<int>(std::upper_bound(cols, cols + n, t0 - 1, std::greater<int>()) - cols);
        }
        if (k1 > k0) row(d + k0, k1 - k0, cols + k0, weights + k0, in);
    }
}

// Smallest texel alpha that a tint of alpha `a` leaves visible (256: none).
int MinAlpha(int a) {
    for (int ta = 0; ta < 256; ++ta)
        if (Mul255(ta, a)) return ta;
    return 256;
}

// One row of a picture drawn along the screen's rows, from its mixed texel row (`used` texels).
void ShadeRow(RectRow row, RenderBlend blend, bool mask, std::uint32_t* d, int n, const int* cols, const int* weights,
              const RowInput& in, int minAlpha, int used) {
    if (blend == RenderBlend::Opaque)
        row(d, n, cols, weights, in);
    else if (mask)
        ShadeVisible(row, d, n, cols, weights, in, used, minAlpha, [a = in.alphas](int t) { return int{a[t]}; });
    else
        ShadeVisible(row, d, n, cols, weights, in, used, minAlpha,
                     [g = in.gas](int t) { return static_cast<int>(g[t] >> 16); });
}

// A span of one colour: opaque is a fill, the blends premultiply once.
void FillSpan(RenderBlend blend, std::uint32_t* d, int n, int r, int g, int b, int a) {
    if (blend == RenderBlend::Opaque || (blend == RenderBlend::Alpha && a == 255)) {
        std::fill(d, d + n, kOpaque | static_cast<std::uint32_t>(r << 16 | g << 8 | b));
        return;
    }
    if (a == 0) return;
    if (blend == RenderBlend::Alpha) {
        std::uint32_t ia = 255 - static_cast<std::uint32_t>(a);
        std::uint32_t srb = static_cast<std::uint32_t>(r << 16 | b) * a, sg = static_cast<std::uint32_t>(g) * a;
        for (int i = 0; i < n; ++i) {
            std::uint32_t x = d[i];
            d[i] = kOpaque | Div255Lanes(srb + (x & kLanes) * ia) | (Div255Lanes(sg + ((x >> 8) & 0xFF) * ia) << 8);
        }
        return;
    }
    for (int i = 0; i < n; ++i) Put<RenderBlend::Additive>(d[i], r, g, b, a);
}

// First pixel whose centre lies at or after `edge`, within 0..size.
int PixelEdge(float edge, int size) {
    float e = edge - 0.5f;
    if (!(e > 0)) return 0;  // also not a number
    if (!(e < static_cast<float>(size))) return size;
    return static_cast<int>(std::ceil(e));
}

// Clamp that takes a value that is not a number to `lo`.
float Within(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }


// Corners a, b, c, d in order round an axis-aligned rectangle of one colour, with the texture
// laid straight along its sides.
bool IsRect(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    auto eq = [](float p, float q) { return std::fabs(p - q) < 1e-3f; };
    auto straight = [&](const SDL_Vertex& p, const SDL_Vertex& q) {
        // p to q runs along x (y fixed, v fixed) or along y (x fixed, u fixed).
        if (eq(p.position.y, q.position.y)) return eq(p.tex_coord.y, q.tex_coord.y);
        if (eq(p.position.x, q.position.x)) return eq(p.tex_coord.x, q.tex_coord.x);
        return false;
    };
    if (!SameColor(a.color, b.color) || !SameColor(a.color, c.color) || !SameColor(a.color, d.color)) return false;
    bool abAlongX = eq(a.position.y, b.position.y);
    return straight(a, b) && straight(b, c) && straight(c, d) && straight(d, a) &&
           abAlongX != eq(b.position.y, c.position.y) && std::isfinite(a.position.x) && std::isfinite(a.position.y) &&
           std::isfinite(c.position.x) && std::isfinite(c.position.y);
}

// Texel coordinates are 16.16 fixed point; SDL's renderers refuse larger textures too.
bool TooLarge(const Picture& p) { return p.width() > 16384 || p.height() > 16384; }

int Fixed(float v) {  // 16.16, rounded (callers keep v well inside the int range)
    float f = v * 65536.0f;
    return static_cast<int>(f >= 0 ? f + 0.5f : f - 0.5f);
}
}  // namespace

SoftwareRaster::SoftwareRaster(std::uint32_t* pixels, int pitchPixels, int width, int height)
    : pixels_(pixels), pitch_(pitchPixels), width_(width), height_(height) {}

void SoftwareRaster::Retarget(std::uint32_t* pixels, int pitchPixels, int width, int height) {
    pixels_ = pixels;
    pitch_ = pitchPixels;
    width_ = width;
    height_ = height;
}

bool SoftwareRaster::Supports(Uint32 f) { return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888; }

void SoftwareRaster::Clear(SDL_Color c) {
    std::uint32_t v = kOpaque | static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
    for (int y = 0; y < height_; ++y) std::fill(Row(y), Row(y) + width_, v);
}

void SoftwareRaster::CopyFrom(const std::uint32_t* frame) {
    for (int y = 0; y < height_; ++y)
        std::memcpy(Row(y), frame + static_cast<std::ptrdiff_t>(y) * width_, sizeof(std::uint32_t) * width_);
}

void SoftwareRaster::CopyTo(std::uint32_t* frame) const {
    for (int y = 0; y < height_; ++y)
        std::memcpy(frame + static_cast<std::ptrdiff_t>(y) * width_, Row(y), sizeof(std::uint32_t) * width_);
}

void SoftwareRaster::DrawTriangles(const SDL_Vertex* vertices, const int* indices, int indexCount,
                                   const Picture* texture, RenderBlend blend) {
    if (texture && TooLarge(*texture)) return;
    for (int i = 0; i + 2 < indexCount;) {
        if (i + 5 < indexCount && indices[i + 3] == indices[i] && indices[i + 4] == indices[i + 2]) {
            // A quad facing the camera (billboards: glows, particles, sprites) is a screen
            // rectangle: drawn as one, its texture rows are mixed once per row.
            const SDL_Vertex& a = vertices[indices[i]];
            const SDL_Vertex& b = vertices[indices[i + 1]];
            const SDL_Vertex& c = vertices[indices[i + 2]];
            const SDL_Vertex& d = vertices[indices[i + 5]];
            if (IsRect(a, b, c, d)) {
                float xa = std::min(a.position.x, c.position.x), xb = std::max(a.position.x, c.position.x);
                float ya = std::min(a.position.y, c.position.y), yb = std::max(a.position.y, c.position.y);
                // Texture coordinates at the rectangle's left/top and right/bottom edges.
                const SDL_Vertex& left = a.position.x <= c.position.x ? a : c;
                const SDL_Vertex& right = &left == &a ? c : a;
                const SDL_Vertex& top = a.position.y <= c.position.y ? a : c;
                const SDL_Vertex& bottom = &top == &a ? c : a;
                DrawRect({xa, ya, xb - xa, yb - ya}, texture, left.tex_coord.x, top.tex_coord.y, right.tex_coord.x,
                         bottom.tex_coord.y, a.color, blend);
                i += 6;
                continue;
            }
        }
        Triangle(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], texture, blend);
        i += 3;
    }
}

void SoftwareRaster::Triangle(const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc,
                              const Picture* texture, RenderBlend blend) {
    // Top to bottom. A pixel is covered when its centre lies inside; on an edge shared by two
    // triangles the crossing is computed from the same end points in both, so the half-open spans
    // meet without a gap or a twice-blended seam.
    const SDL_Vertex* p[3] = {&va, &vb, &vc};
    if (p[1]->position.y < p[0]->position.y) std::swap(p[0], p[1]);
    if (p[2]->position.y < p[1]->position.y) std::swap(p[1], p[2]);
    if (p[1]->position.y < p[0]->position.y) std::swap(p[0], p[1]);
    const float x0 = p[0]->position.x, y0 = p[0]->position.y;
    const float x1 = p[1]->position.x, y1 = p[1]->position.y;
    const float x2 = p[2]->position.x, y2 = p[2]->position.y;
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y0) && std::isfinite(y1) &&
          std::isfinite(y2)))
        return;
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (std::fabs(area) < 1e-6f) return;
    int yStart = PixelEdge(y0, height_), yEnd = PixelEdge(y2, height_);
    if (yStart >= yEnd) return;
    float xmin = std::min({x0, x1, x2}), xmax = std::max({x0, x1, x2});
    if (xmax < 0 || xmin > static_cast<float>(width_)) return;

    // Attribute planes: value at vertex 0 plus gradients.
    Texels tex{nullptr, 1, 1, 4};
    float su = 1, sv = 1;
    if (texture) {
        tex = {texture->data(), texture->width(), texture->height(), texture->pitch(), (texture->width() - 1) << 16,
               (texture->height() - 1) << 16};
        su = static_cast<float>(texture->width());
        sv = static_cast<float>(texture->height());
    }
    float f[6][3];
    for (int k = 0; k < 3; ++k) {
        const SDL_Vertex& v = *p[k];
        f[0][k] = v.color.r;
        f[1][k] = v.color.g;
        f[2][k] = v.color.b;
        f[3][k] = v.color.a;
        f[4][k] = v.tex_coord.x * su - 0.5f;
        f[5][k] = v.tex_coord.y * sv - 0.5f;
    }
    const bool flat = va.color.r == vb.color.r && va.color.g == vb.color.g && va.color.b == vb.color.b &&
                      va.color.a == vb.color.a && va.color.r == vc.color.r && va.color.g == vc.color.g &&
                      va.color.b == vc.color.b && va.color.a == vc.color.a;
    const bool mask = flat && texture && WhiteMask(*texture);
    const int attrs = texture ? 6 : 4;
    RectRow row = nullptr;
    float dx[6], dy[6];
    for (int k = 0; k < attrs; ++k) {
        float d1 = f[k][1] - f[k][0], d2 = f[k][2] - f[k][0];
        dx[k] = (d1 * (y2 - y0) - d2 * (y1 - y0)) / area;
        dy[k] = (d2 * (x1 - x0) - d1 * (x2 - x0)) / area;
    }
    // Colours are clamped at the span's ends (they leave 0..255 only by rounding at the edges);
    // texel coordinates are clamped per pixel, to the picture's edge, and here only kept from
    // overflowing.
    const float lo[6] = {0, 0, 0, 0, -2, -2};
    const float hi[6] = {255, 255, 255, 255, su + 2, sv + 2};

    // A picture whose rows run along the screen's rows (a sprite standing upright, a tile top
    // seen straight on) is mixed one texel row per screen row, as rectangles are.
    int minAlpha = 0;
    if (texture && flat && std::fabs(dx[5]) < 1e-5f) {
        row = PickRow(mask, blend);
        if (mask) BuildTerms(terms_, va.color, blend);
        minAlpha = mask ? terms_.minAlpha : MinAlpha(va.color.a);
    }
    const float slope02 = (x2 - x0) / (y2 - y0);
    const float slope01 = y1 > y0 ? (x1 - x0) / (y1 - y0) : 0;
    const float slope12 = y2 > y1 ? (x2 - x1) / (y2 - y1) : 0;
    for (int y = yStart; y < yEnd; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        float xl = x0 + (py - y0) * slope02;
        float xr = py < y1 ? x0 + (py - y0) * slope01 : x1 + (py - y1) * slope12;
        if (xr < xl) std::swap(xl, xr);
        int xs = PixelEdge(xl, width_), xe = PixelEdge(xr, width_);
        int n = xe - xs;
        if (n <= 0) continue;
        // Ends of the span, clamped: values between them stay in range, as the attributes are
        // linear along it.
        const float fx0 = static_cast<float>(xs) + 0.5f - x0, fx1 = static_cast<float>(xe) - 0.5f - x0;
        const float fy = py - y0;
        int start[6], step[6];
        for (int k = 0; k < attrs; ++k) {
            float a = Within(f[k][0] + dx[k] * fx0 + dy[k] * fy, lo[k], hi[k]);
            float b = Within(f[k][0] + dx[k] * fx1 + dy[k] * fy, lo[k], hi[k]);
            start[k] = Fixed(a);
            step[k] = n > 1 ? static_cast<int>((static_cast<long long>(Fixed(b)) - start[k]) / (n - 1)) : 0;
        }
        std::uint32_t* d = Row(y) + xs;
        if (flat && !texture) {
            FillSpan(blend, d, n, va.color.r, va.color.g, va.color.b, va.color.a);
            continue;
        }
        Span s{start[0], start[1], start[2], start[3], 0, 0, step[0], step[1], step[2], step[3], 0, 0};
        if (texture) {
            s.u = start[4];
            s.v = start[5];
            s.du = step[4];
            s.dv = step[5];
        }
        if (row) {
            // Texel columns and weights of the span, clamped to the picture's edge.
            colIndex_.resize(n);
            colWeight_.resize(n);
            int first = tex.width, last = 0;
            for (int k = 0, u = s.u; k < n; ++k, u += s.du) {
                int cu = std::clamp(u, 0, tex.maxU);
                colIndex_[k] = cu >> 16;
                colWeight_[k] = (cu >> 8) & 0xFF;
                first = std::min(first, cu >> 16);
                last = std::max(last, cu >> 16);
            }
            for (int k = 0; k < n; ++k) colIndex_[k] -= first;
            const int used = last - first + 2;
            MixTexelRow(*texture, std::clamp(s.v, 0, tex.maxV), first, used, mask);
            ShadeRow(row, blend, mask, d, n, colIndex_.data(), colWeight_.data(),
                     {texRB_.data(), texGA_.data(), texA_.data(), &terms_, va.color}, minAlpha, used);
            continue;
        }
        if (flat) {
            s.r = va.color.r << 16;
            s.g = va.color.g << 16;
            s.b = va.color.b << 16;
            s.a = va.color.a << 16;
        }
        if (mask) {
            switch (blend) {
                case RenderBlend::Opaque: ShadeMask<RenderBlend::Opaque>(d, n, s, tex, va.color); break;
                case RenderBlend::Alpha: ShadeMask<RenderBlend::Alpha>(d, n, s, tex, va.color); break;
                case RenderBlend::Additive: ShadeMask<RenderBlend::Additive>(d, n, s, tex, va.color); break;
            }
        } else if (texture)
            flat ? ShadeBlend<true, true>(blend, d, n, s, tex) : ShadeBlend<true, false>(blend, d, n, s, tex);
        else
            ShadeBlend<false, false>(blend, d, n, s, tex);
    }
}

bool SoftwareRaster::WhiteMask(const Picture& p) {
    auto it = masks_.find(p.id());
    if (it != masks_.end() && it->second.version == p.version()) return it->second.white;
    if (masks_.size() > 512) masks_.clear();  // pictures come and go (texts); keep the table small
    bool white = true;
    const std::uint8_t* px = p.data();
    for (int i = 0, n = p.width() * p.height(); i < n && white; ++i, px += 4)
        white = (px[0] & px[1] & px[2]) == 255 || px[3] == 0;
    masks_[p.id()] = {p.version(), white};
    return white;
}

void SoftwareRaster::DrawRect(const SDL_FRect& dst, const Picture* texture, float u0, float v0, float u1, float v1,
                              SDL_Color mod, RenderBlend blend) {
    const float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (!(x1 > x0 && y1 > y0)) return;
    int xs = PixelEdge(x0, width_), xe = PixelEdge(x1, width_);
    int ys = PixelEdge(y0, height_), ye = PixelEdge(y1, height_);
    const int n = xe - xs;
    if (n <= 0 || ys >= ye || (texture && TooLarge(*texture))) return;
    if (!texture) {
        for (int y = ys; y < ye; ++y) FillSpan(blend, Row(y) + xs, n, mod.r, mod.g, mod.b, mod.a);
        return;
    }
    // Columns get their texel and weight once; each row mixes its two texel rows once over the
    // columns used, so a pixel mixes just two neighbours.
    const int tw = texture->width(), th = texture->height();
    colIndex_.resize(n);
    colWeight_.resize(n);
    int first = tw, last = 0;
    for (int x = xs; x < xe; ++x) {
        float u = u0 + (static_cast<float>(x) + 0.5f - x0) / (x1 - x0) * (u1 - u0);
        int fu = Fixed(Within(u * static_cast<float>(tw) - 0.5f, 0.0f, static_cast<float>(tw - 1)));
        colIndex_[x - xs] = fu >> 16;
        colWeight_[x - xs] = (fu >> 8) & 0xFF;
        first = std::min(first, fu >> 16);
        last = std::max(last, fu >> 16);
    }
    for (int& c : colIndex_) c -= first;
    const int used = last - first + 2;  // and the neighbour of the last
    const bool mask = WhiteMask(*texture);
    const RectRow row = PickRow(mask, blend);
    if (mask) BuildTerms(terms_, mod, blend);
    const int minAlpha = mask ? terms_.minAlpha : MinAlpha(mod.a);
    int lastFv = -1;
    for (int y = ys; y < ye; ++y) {
        float v = v0 + (static_cast<float>(y) + 0.5f - y0) / (y1 - y0) * (v1 - v0);
        int fv = Fixed(Within(v * static_cast<float>(th) - 0.5f, 0.0f, static_cast<float>(th - 1)));
        if (fv != lastFv) {
            lastFv = fv;
            MixTexelRow(*texture, fv, first, used, mask);
        }
        ShadeRow(row, blend, mask, Row(y) + xs, n, colIndex_.data(), colWeight_.data(),
                 {texRB_.data(), texGA_.data(), texA_.data(), &terms_, mod}, minAlpha, used);
    }
}

void SoftwareRaster::MixTexelRow(const Picture& texture, int fv, int first, int used, bool alphaOnly) {
    const int tw = texture.width(), th = texture.height();
    const int iy = fv >> 16;
    const std::uint32_t fy = (fv >> 8) & 0xFF;
    const std::uint8_t* r0 = texture.data() + static_cast<std::ptrdiff_t>(iy) * texture.pitch();
    const std::uint8_t* r1 = iy + 1 < th ? r0 + texture.pitch() : r0;
    if (alphaOnly) {
        // The high lane of the RGBA mix alone: (a0 * (256 - fy) + a1 * fy) >> 8.
        texA_.resize(used);
        for (int t = 0; t < used; ++t) {
            int tx = std::min(first + t, tw - 1) * 4 + 3;
            texA_[t] = static_cast<std::uint8_t>((r0[tx] * (256 - fy) + r1[tx] * fy) >> 8);
        }
        return;
    }
    texRB_.resize(used);
    texGA_.resize(used);
    for (int t = 0; t < used; ++t) {
        int tx = std::min(first + t, tw - 1) * 4;
        std::uint32_t p0 = Load(r0 + tx), p1 = Load(r1 + tx);
        texRB_[t] = Lerp2(p0 & kLanes, p1 & kLanes, fy);
        texGA_[t] = Lerp2((p0 >> 8) & kLanes, (p1 >> 8) & kLanes, fy);
    }
}

void SoftwareRaster::Stretch(const Picture& src) {
    // Each source row is widened once into a frame-wide row; frame rows then mix two of them.
    const int sw = src.width(), sh = src.height();
    const float kx = static_cast<float>(sw) / width_, ky = static_cast<float>(sh) / height_;
    colIndex_.resize(width_);
    colWeight_.resize(width_);
    for (int x = 0; x < width_; ++x) {
        float sx = std::clamp((static_cast<float>(x) + 0.5f) * kx - 0.5f, 0.0f, static_cast<float>(sw - 1));
        int ix = static_cast<int>(sx);
        colIndex_[x] = ix;
        colWeight_[x] = ix + 1 < sw ? static_cast<int>((sx - static_cast<float>(ix)) * 256) : 0;
    }
    rowA_.resize(width_);
    rowB_.resize(width_);
    int rowOfA = -1, rowOfB = -1;
    const int w = width_;
    auto widen = [&](int sy, std::vector<std::uint32_t>& row) {
        const std::uint8_t* s = src.data() + static_cast<std::ptrdiff_t>(sy) * src.pitch();
        std::uint32_t* __restrict out = row.data();
        const int* __restrict cols = colIndex_.data();
        const int* __restrict weights = colWeight_.data();
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = s + cols[x] * 4;
            int nx = weights[x] ? 4 : 0;
            std::uint32_t a = Load(p), b = Load(p + nx), f = static_cast<std::uint32_t>(weights[x]);
            std::uint32_t rb = Lerp2(a & kLanes, b & kLanes, f), g = Lerp2((a >> 8) & 0xFF, (b >> 8) & 0xFF, f);
            // RGBA bytes to the frame's word: red from the low lane to bits 16-23, blue down to 0-7.
            out[x] = kOpaque | (rb & 0xFF) << 16 | (rb >> 16) | g << 8;
        }
    };
    for (int y = 0; y < height_; ++y) {
        float sy = std::clamp((static_cast<float>(y) + 0.5f) * ky - 0.5f, 0.0f, static_cast<float>(sh - 1));
        int iy = static_cast<int>(sy), iy1 = std::min(iy + 1, sh - 1);
        std::uint32_t fy = static_cast<std::uint32_t>((sy - static_cast<float>(iy)) * 256);
        if (rowOfA != iy) {
            if (rowOfB == iy) {
                std::swap(rowA_, rowB_);
                std::swap(rowOfA, rowOfB);
            } else {
                widen(iy, rowA_);
                rowOfA = iy;
            }
        }
        if (rowOfB != iy1) {
            widen(iy1, rowB_);
            rowOfB = iy1;
        }
        std::uint32_t* d = Row(y);
        if (fy == 0) {
            std::memcpy(d, rowA_.data(), sizeof(std::uint32_t) * w);
            continue;
        }
        // Byte by byte, which vectorizes (the words' alpha bytes mix to 255 as well).
        const auto* __restrict a = reinterpret_cast<const std::uint8_t*>(rowA_.data());
        const auto* __restrict b = reinterpret_cast<const std::uint8_t*>(rowB_.data());
        auto* __restrict o = reinterpret_cast<std::uint8_t*>(d);
        const int fa = 256 - static_cast<int>(fy), fb = static_cast<int>(fy), bytes = w * 4;
        for (int i = 0; i < bytes; ++i) o[i] = static_cast<std::uint8_t>((a[i] * fa + b[i] * fb) >> 8);
    }
}
