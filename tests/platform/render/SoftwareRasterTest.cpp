#include "platform/render/SoftwareRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/render/Picture.h"

namespace {
constexpr std::uint32_t kGuard = 0x12345678;

// A frame with guard words right of every row and guard rows above and below, so any write
// outside the frame shows.
struct Frame {
    int w, h, pitch;
    std::vector<std::uint32_t> words;
    Frame(int w_, int h_, std::uint32_t fill = 0xFF000000u) : w(w_), h(h_), pitch(w_ + 3), words((h_ + 2) * (w_ + 3), kGuard) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) At(x, y) = fill;
    }
    std::uint32_t& At(int x, int y) { return words[(y + 1) * pitch + x]; }
    SoftwareRaster Raster() { return SoftwareRaster(&At(0, 0), pitch, w, h); }
    int R(int x, int y) { return (At(x, y) >> 16) & 0xFF; }
    int G(int x, int y) { return (At(x, y) >> 8) & 0xFF; }
    int B(int x, int y) { return At(x, y) & 0xFF; }
    bool GuardsIntact() const {
        for (int y = 0; y < h + 2; ++y)
            for (int x = 0; x < pitch; ++x) {
                bool inside = y >= 1 && y <= h && x < w;
                if (!inside && words[y * pitch + x] != kGuard) return false;
            }
        return true;
    }
};

SDL_Vertex V(float x, float y, SDL_Color c = {255, 255, 255, 255}, float u = 0, float v = 0) {
    return SDL_Vertex{{x, y}, c, {u, v}};
}

std::shared_ptr<Picture> Pic(int w, int h, std::initializer_list<Color> texels) {
    auto p = std::make_shared<Picture>(w, h);
    int i = 0;
    for (const Color& c : texels) p->Set(i % w, i / w, c), ++i;
    return p;
}
}  // namespace

TEST(SoftwareRasterTest, BlendModesMixAsSdlDoes) {
    // Over a frame of (100, 50, 200): one red-ish colour of alpha 128 in each mode, as a
    // rectangle, as triangles and through a white texture.
    struct Case {
        RenderBlend blend;
        int r, g, b;
    } cases[] = {
        {RenderBlend::Opaque, 240, 20, 0},
        {RenderBlend::Alpha, 170, 35, 100},    // 240 * 0.5 + 100 * 0.5 ...
        {RenderBlend::Additive, 220, 60, 200}, // 100 + 240 * 0.5, saturated at 255 where it passes
    };
    auto white = Pic(1, 1, {{1, 1, 1, 1}});
    const SDL_Color src{240, 20, 0, 128};
    for (const Case& c : cases)
        for (int way = 0; way < 3; ++way) {
            Frame f(8, 8, 0xFF6432C8u);
            SoftwareRaster r = f.Raster();
            if (way == 0) {
                r.DrawRect({0, 0, 8, 8}, nullptr, 0, 0, 1, 1, src, c.blend);
            } else {
                const Picture* tex = way == 2 ? white.get() : nullptr;
                SDL_Vertex v[4] = {V(0, 0, src, 0, 0), V(8, 0, src, 1, 0), V(8, 8, src, 1, 1), V(0, 8, src, 0, 1)};
                int idx[6] = {0, 1, 2, 0, 2, 3};
                r.DrawTriangles(v, idx, 6, tex, c.blend);
            }
            EXPECT_NEAR(f.R(4, 4), c.r, 1) << int(c.blend) << " way " << way;
            EXPECT_NEAR(f.G(4, 4), c.g, 1) << int(c.blend) << " way " << way;
            EXPECT_NEAR(f.B(4, 4), c.b, 1) << int(c.blend) << " way " << way;
        }
    // Additive saturates instead of wrapping round.
    Frame f(4, 4, 0xFFF0F0F0u);
    SoftwareRaster r = f.Raster();
    r.DrawRect({0, 0, 4, 4}, nullptr, 0, 0, 1, 1, {200, 200, 200, 255}, RenderBlend::Additive);
    EXPECT_EQ(f.At(1, 1), 0xFFFFFFFFu);
}

TEST(SoftwareRasterTest, TrianglesSharingEdgesCoverEachPixelOnce) {
    // Half-transparent white over black: a pixel blended twice (a seam) comes out brighter, one
    // left out stays black. Quads split on either diagonal, a fan like a clipped polygon's, and
    // a strip of slanted quads like a trail's.
    struct Shape {
        const char* name;
        std::vector<SDL_FPoint> points;
        std::vector<int> indices;
    };
    const Shape shapes[] = {
        {"quad", {{3.3f, 2.7f}, {40.6f, 5.1f}, {37.2f, 33.9f}, {5.5f, 30.2f}}, {0, 1, 2, 0, 2, 3}},
        {"other diagonal", {{3.3f, 2.7f}, {40.6f, 5.1f}, {37.2f, 33.9f}, {5.5f, 30.2f}}, {0, 1, 3, 1, 2, 3}},
        {"fan", {{20, 2}, {36, 9.5f}, {38.25f, 26}, {21, 37.5f}, {6.7f, 28}, {4, 11.1f}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}},
        {"strip", {{2, 2}, {12.5f, 4}, {22.1f, 9}, {30, 16.6f}, {38, 30}, {33, 33}, {26.3f, 21}, {18, 14.2f}, {10, 9.9f}, {1, 8}},
         {0, 1, 8, 8, 9, 0, 1, 2, 7, 7, 8, 1, 2, 3, 6, 6, 7, 2, 3, 4, 5, 5, 6, 3}},
    };
    for (const Shape& s : shapes) {
        Frame f(42, 40);
        SoftwareRaster r = f.Raster();
        std::vector<SDL_Vertex> v;
        for (SDL_FPoint p : s.points) v.push_back(V(p.x, p.y, {255, 255, 255, 128}));
        r.DrawTriangles(v.data(), s.indices.data(), static_cast<int>(s.indices.size()), nullptr, RenderBlend::Alpha);
        int covered = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                int g = f.G(x, y);
                EXPECT_TRUE(g == 0 || g == 128) << s.name << " pixel " << x << "," << y << " = " << g;
                covered += g == 128;
            }
        // Inside points of the outline are all covered: sample a few well inside.
        float cx = 0, cy = 0;
        for (SDL_FPoint p : s.points) cx += p.x, cy += p.y;
        cx /= s.points.size();
        cy /= s.points.size();
        EXPECT_EQ(f.G(static_cast<int>(cx), static_cast<int>(cy)), 128) << s.name;
        EXPECT_GT(covered, 100) << s.name;
    }
}

TEST(SoftwareRasterTest, NothingIsWrittenOutsideTheFrame) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const SDL_FPoint tris[][3] = {
        {{-50, -50}, {70, -10}, {10, 90}},       // larger than the frame on every side
        {{-1e9f, 5}, {1e9f, 6}, {3, 1e9f}},      // huge
        {{10, 10}, {nan, 3}, {2, 20}},           // not a number
        {{10, 10}, {inf, 3}, {2, 20}},           // infinite
        {{-30, -30}, {-20, -30}, {-25, -10}},    // wholly outside
        {{5, 5}, {5, 5}, {5, 5}},                // a point
        {{0, 0}, {32, 0}, {64, 0}},              // a line
    };
    auto tex = Pic(2, 2, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
    for (const auto& t : tris)
        for (RenderBlend blend : {RenderBlend::Opaque, RenderBlend::Alpha, RenderBlend::Additive})
            for (const Picture* p : {static_cast<const Picture*>(nullptr), static_cast<const Picture*>(tex.get())}) {
                Frame f(32, 24);
                SoftwareRaster r = f.Raster();
                // Texture coordinates far outside 0..1 are clamped to the picture's edge.
                SDL_Vertex v[3] = {V(t[0].x, t[0].y, {200, 100, 50, 200}, -3, -2),
                                   V(t[1].x, t[1].y, {10, 100, 250, 100}, 4, 0.5f),
                                   V(t[2].x, t[2].y, {90, 0, 50, 255}, 0.5f, 7)};
                int idx[3] = {0, 1, 2};
                r.DrawTriangles(v, idx, 3, p, blend);
                r.DrawRect({-10, -10, 100, 100}, p, -1, -1, 2, 2, {255, 255, 255, 128}, blend);
                EXPECT_TRUE(f.GuardsIntact()) << t[0].x << "," << t[1].x << " blend " << int(blend);
            }
}

TEST(SoftwareRasterTest, TexturesAreSampledSmoothlyAndKeepTheirChannels) {
    // A black | white picture stretched over 100 pixels: black at the left, white at the right,
    // rising in between without steps of more than a few levels (bilinear, not nearest).
    auto bw = Pic(2, 1, {{0, 0, 0, 1}, {1, 1, 1, 1}});
    Frame f(100, 4);
    SoftwareRaster r = f.Raster();
    SDL_Vertex v[4] = {V(0, 0, {255, 255, 255, 255}, 0, 0), V(100, 0, {255, 255, 255, 255}, 1, 0),
                       V(100, 4, {255, 255, 255, 255}, 1, 1), V(0, 4, {255, 255, 255, 255}, 0, 1)};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    r.DrawTriangles(v, idx, 6, bw.get(), RenderBlend::Opaque);
    EXPECT_LE(f.G(0, 2), 2);
    EXPECT_GE(f.G(99, 2), 253);
    EXPECT_NEAR(f.G(50, 2), 128, 8);
    for (int x = 1; x < 100; ++x) {
        EXPECT_GE(f.G(x, 2), f.G(x - 1, 2)) << x;
        EXPECT_LE(f.G(x, 2) - f.G(x - 1, 2), 6) << x;
    }

    // Red, green, blue and a half-transparent texel land in the frame's own channels, tinted by
    // the vertex colour; the transparent one lets the frame show through.
    auto rgb = Pic(4, 1, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}});
    Frame g(4, 1, 0xFF102030u);
    SoftwareRaster gr = g.Raster();
    gr.DrawRect({0, 0, 4, 1}, rgb.get(), 0, 0, 1, 1, {255, 255, 128, 255}, RenderBlend::Alpha);
    EXPECT_EQ(g.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(g.At(1, 0), 0xFF00FF00u);
    EXPECT_EQ(g.At(2, 0), 0xFF000080u);
    EXPECT_EQ(g.At(3, 0), 0xFF102030u);

    // Colours given per corner are blended across the triangle.
    Frame c(60, 60);
    SoftwareRaster cr = c.Raster();
    SDL_Vertex tri[3] = {V(0, 0, {255, 0, 0, 255}), V(60, 0, {0, 255, 0, 255}), V(0, 60, {0, 0, 255, 255})};
    int t3[3] = {0, 1, 2};
    cr.DrawTriangles(tri, t3, 3, nullptr, RenderBlend::Opaque);
    EXPECT_GT(c.R(1, 1), 240);
    EXPECT_GT(c.G(57, 1), 230);
    EXPECT_GT(c.B(1, 57), 230);
    EXPECT_NEAR(c.R(20, 20), 85, 6);
    EXPECT_NEAR(c.G(20, 20), 85, 6);
}

TEST(SoftwareRasterTest, StretchFillsTheFrameFromASmallPicture) {
    auto p = Pic(2, 2, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
    Frame f(30, 20);
    SoftwareRaster r = f.Raster();
    r.Stretch(*p);
    EXPECT_TRUE(f.GuardsIntact());
    EXPECT_EQ(f.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(f.At(29, 0), 0xFF00FF00u);
    EXPECT_EQ(f.At(0, 19), 0xFF0000FFu);
    EXPECT_EQ(f.At(29, 19), 0xFFFFFFFFu);
    // The middle mixes all four.
    EXPECT_NEAR(f.R(15, 10), 128, 20);
    EXPECT_NEAR(f.G(15, 10), 128, 20);
    EXPECT_NEAR(f.B(15, 10), 128, 20);
    // A kept copy of the frame comes back exactly.
    std::vector<std::uint32_t> copy(30 * 20);
    r.CopyTo(copy.data());
    r.Clear({0, 0, 0, 255});
    r.CopyFrom(copy.data());
    EXPECT_EQ(f.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(f.At(29, 19), 0xFFFFFFFFu);
    EXPECT_TRUE(f.GuardsIntact());
}

TEST(SoftwareRasterTest, EveryWayOfDrawingAPictureMatchesAPlainReference) {
    // A picture on a parallelogram: drawn as a screen rectangle, as an upright quad split the
    // other way (rows mixed once), mirrored, and turned (the general triangle path), for a
    // coloured and a white picture (sampled by its alpha alone) in every blend. Each pixel well
    // inside is checked against a plain bilinear sample at its centre, tinted and blended.
    auto colours = Pic(3, 2, {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}, {1, 1, 0, 0}, {0, 1, 1, 1}, {1, 1, 1, 0.25f}});
    auto white = Pic(3, 2, {{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.2f}, {1, 1, 1, 1}, {1, 1, 1, 0}});
    struct Way {
        const char* name;
        SDL_FPoint origin, across, down;  // corner with uv (0,0), and the sides to uv (1,0) and (0,1)
        int indices[6];
    } ways[] = {
        {"rectangle", {3.4f, 2.2f}, {42.3f, 0}, {0, 28.4f}, {0, 1, 2, 0, 2, 3}},
        {"other diagonal", {3.4f, 2.2f}, {42.3f, 0}, {0, 28.4f}, {0, 1, 3, 1, 2, 3}},
        {"mirrored", {45.7f, 2.2f}, {-42.3f, 0}, {0, 28.4f}, {0, 1, 2, 0, 2, 3}},
        {"turned", {14.0f, 1.5f}, {30.0f, 12.0f}, {-9.0f, 22.0f}, {0, 1, 2, 0, 2, 3}},
    };
    const SDL_Color c{200, 150, 90, 180};
    const std::uint32_t background = 0xFF304050u;
    for (const Picture* pic : {colours.get(), white.get()})
        for (const Way& w : ways)
            for (RenderBlend blend : {RenderBlend::Opaque, RenderBlend::Alpha, RenderBlend::Additive}) {
                SDL_FPoint o = w.origin, a = w.across, b = w.down;
                SDL_Vertex v[4] = {V(o.x, o.y, c, 0, 0), V(o.x + a.x, o.y + a.y, c, 1, 0),
                                   V(o.x + a.x + b.x, o.y + a.y + b.y, c, 1, 1), V(o.x + b.x, o.y + b.y, c, 0, 1)};
                Frame f(50, 34, background);
                f.Raster().DrawTriangles(v, w.indices, 6, pic, blend);
                const float det = a.x * b.y - a.y * b.x;
                int worst = 0, checked = 0;
                for (int y = 0; y < 34; ++y)
                    for (int x = 0; x < 50; ++x) {
                        float px = x + 0.5f - o.x, py = y + 0.5f - o.y;
                        float u = (px * b.y - py * b.x) / det, t = (a.x * py - a.y * px) / det;
                        if (u < 0.03f || u > 0.97f || t < 0.05f || t > 0.95f) continue;
                        // Bilinear at (u, t), texel centres at half texels, clamped to the edge.
                        float sx = std::clamp(u * pic->width() - 0.5f, 0.0f, pic->width() - 1.0f);
                        float sy = std::clamp(t * pic->height() - 0.5f, 0.0f, pic->height() - 1.0f);
                        int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
                        float fx = sx - ix, fy = sy - iy;
                        auto texel = [&](int i, int j) { return pic->Get(std::min(i, pic->width() - 1), std::min(j, pic->height() - 1)); };
                        Color s = Color::Lerp(Color::Lerp(texel(ix, iy), texel(ix + 1, iy), fx),
                                              Color::Lerp(texel(ix, iy + 1), texel(ix + 1, iy + 1), fx), fy);
                        float sa = s.a * c.a / 255.0f;
                        float src[3] = {s.r * c.r, s.g * c.g, s.b * c.b};
                        float dst[3] = {0x30, 0x40, 0x50};
                        int got[3] = {f.R(x, y), f.G(x, y), f.B(x, y)};
                        for (int k = 0; k < 3; ++k) {
                            float want = blend == RenderBlend::Opaque  ? src[k]
                                         : blend == RenderBlend::Alpha ? src[k] * sa + dst[k] * (1 - sa)
                                                                       : std::min(255.0f, dst[k] + src[k] * sa);
                            worst = std::max(worst, static_cast<int>(std::lround(std::fabs(want - got[k]))));
                        }
                        ++checked;
                    }
                EXPECT_GT(checked, 400) << w.name;
                EXPECT_LE(worst, 4) << (pic == white.get() ? "white" : "colours") << ", " << w.name << ", blend "
                                    << int(blend);
            }
}
