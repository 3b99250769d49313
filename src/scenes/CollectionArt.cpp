/*
 * Paints the collection pictures pixel by pixel into Picture buffers and hands them out through
 * PictureCache under a key of picture kind and index. Each builder brings its index into range
 * before it forms the key, so a wrong index shares an existing entry. The theme pictures are
 * painted from back to front: sky, then track from the farthest tile to the nearest, then ball.
 * The alpha cut of a card's or medallion's outline comes last, since later drawing at the edge
 * would spoil it. Poster calls ThemeDisk while its own picture is being made, so PictureCache::Get
 * has to allow a nested call.
 */
#include "scenes/CollectionArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/PictureCache.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/UiPainter.h"
#include "progress/BallSkins.h"
#include "scenes/ThemeLook.h"

namespace {
// Caps each channel at 1, so a factor above 1 brightens without leaving the colour range; alpha is
// kept.
Color Scale(const Color& c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }
Color Alpha(Color c, float a) {
    c.a = a;
    return c;
}

// A lit sphere: diffuse light from the upper left, a rim of the glow colour, a white highlight.
void DrawBall(Picture& pic, float cx, float cy, float r, const Color& body, const Color& glow) {
    // The light vector is about one unit long (0.9975), so diffuse below peaks close to 1 where
    // the surface faces it.
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;  // picture y runs down
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            if (x < 0 || y < 0 || x >= pic.width() || y >= pic.height()) continue;
            float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r;
            float d2 = nx * nx + ny * ny;
            // The limit 1.04 lets a thin ring outside the circle through for the soft edge. With r
            // = 40 it reaches 0.79 pixels out, past the half pixel where the alpha falls to 0.
            if (d2 > 1.04f) continue;
            // In that outer ring 1 - d2 is negative, and the square root would be NaN without the
            // max.
            float nz = std::sqrt(std::max(0.0f, 1 - d2));
            float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            // 0 where the surface faces the viewer and 1 at the outline; the cube keeps the glow
            // near the edge, as nz = 0.5 gives just 0.125.
            float rim = std::pow(1 - nz, 3.0f);
            // The shaded side keeps 0.38 of the body colour, and full light gives about 1.13 of
            // it, which Scale caps.
            Color c = Scale(body, 0.38f + 0.75f * diffuse);
            c = Color::Lerp(c, glow, rim * 0.6f);
            // The high power makes a small spot: diffuse 0.99 still gives 0.67, but 0.95 gives
            // 0.13.
            float shine = std::pow(diffuse, 40.0f);  // the highlight
            c = Color::Lerp(c, {1, 1, 1, 1}, shine * 0.85f);
            // Edge coverage in pixels: 1 from half a pixel inside the circle, 0.5 on it, 0 from
            // half a pixel outside.
            c.a = std::clamp((1.0f - std::sqrt(d2)) * r + 0.5f, 0.0f, 1.0f);
            pic.Blend(x, y, c);
        }
}

}  // namespace

// An id out of range becomes ball 0, not the nearest valid one, so the skin table needs at least
// one entry.
PicturePtr CollectionArt::BallIcon(int ball) {
    const auto& skins = BallSkins::All();
    ball = (ball >= 0 && ball < static_cast<int>(skins.size())) ? ball : 0;
    return PictureCache::Get("ball." + std::to_string(ball), [&] {
        const BallSkins::Skin& skin = skins[static_cast<std::size_t>(ball)];
        constexpr int n = 160;
        auto pic = std::make_shared<Picture>(n, n);
        const Color head = skin.trail.Evaluate(0);
        // The glow the ball carries in play, then its trail fading away behind it (down left).
        TextureGenerator::DrawSoftCircle(*pic, n * 0.56f, n * 0.44f, n * 0.42f, Alpha(head, 0.35f), 0);
        // From the tail's end to the ball, so that the larger, stronger blobs land on top. At t =
        // 1 the blob is centred at (32, 128) with radius 12.8 and a tenth of the skin's alpha; at
        // t = 0.1 the factor is 0.82.
        for (int i = 10; i >= 1; --i) {
            float t = i / 10.0f;
            Color c = skin.trail.Evaluate(t);
            c.a *= 0.8f * (1 - t) + 0.1f;
            TextureGenerator::DrawSoftCircle(*pic, n * (0.56f - 0.36f * t), n * (0.44f + 0.36f * t),
                                             n * (0.22f - 0.14f * t), c, 0.5f);
        }
        DrawBall(*pic, n * 0.56f, n * 0.44f, n * 0.25f, skin.body, head);
        return pic;
    });
}

PicturePtr CollectionArt::ThemeCard(int theme) {
    theme = std::clamp(theme, 0, ThemeLook::kThemes - 1);
    return PictureCache::Get("themecard." + std::to_string(theme), [&] {
        constexpr int w = 240, h = 360;
        auto pic = std::make_shared<Picture>(w, h);
        PicturePtr sky = ThemeLook::Background(theme, 0);
        const std::vector<Color>& colors = ThemeLook::Colors(theme);
        // The sky: the theme's first background, cropped to the card's shape.
        const float k = sky ? std::max(static_cast<float>(sky->width()) / w, static_cast<float>(sky->height()) / h) : 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // This dark blue stays when the theme has no background picture.
                Color c{0.1f, 0.1f, 0.2f, 1};
                if (sky) {
                    int sx = static_cast<int>(sky->width() / 2.0f + (x - w / 2.0f) * k);
                    int sy = static_cast<int>(sky->height() / 2.0f + (y - h / 2.0f) * k);
                    c = sky->Get(std::clamp(sx, 0, sky->width() - 1), std::clamp(sy, 0, sky->height() - 1));
                }
                // The card must be opaque here, because the corner cut at the end multiplies the
                // alpha it finds.
                c.a = 1;
                pic->Set(x, y, c);
            }
        // The track: tiles in the theme's colours, nearer ones larger, toward a horizon at 40 %.
        const float horizon = h * 0.40f;
        // Far tiles first, so nearer ones cover them. Depth runs from 0.21 at i = 7 to 1 at i = 0,
        // which moves the tile centre from y = 183 down to 331 and widens the tile from 25 to 120
        // pixels.
        for (int i = 7; i >= 0; --i) {
            float depth = 1.0f / (1 + i * 0.55f);
            float cy = horizon + (h * 0.92f - horizon) * depth;
            float tw = 120 * depth, th = 34 * depth;
            // The theme number shifts the phase of the sine, so the track winds differently per
            // theme. The factor (i > 0) is 0 for the nearest tile and keeps it centred under the
            // ball.
            float cx = w / 2.0f + std::sin(i * 1.7f + theme) * 40 * depth * (i > 0);
            Color tile = colors.empty() ? Color{1, 1, 1, 1} : colors[static_cast<std::size_t>(i) % colors.size()];
            for (int y = static_cast<int>(cy - th / 2); y < static_cast<int>(cy + th / 2); ++y)
                for (int x = static_cast<int>(cx - tw / 2); x < static_cast<int>(cx + tw / 2); ++x) {
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    // Distance to the nearest of the four sides. The light border is 3.5 pixels
                    // wide on the nearest tile and about 1.5 on the farthest.
                    float edge = std::min({x - (cx - tw / 2), (cx + tw / 2) - x, y - (cy - th / 2), (cy + th / 2) - y});
                    Color c = edge < 2.5f * depth + 1 ? Color::Lerp(tile, {1, 1, 1, 1}, 0.55f) : tile;
                    c.a = 0.95f;
                    pic->Blend(x, y, c);
                }
        }
        // The ball over the nearest tile, in the trail glow of play.
        TextureGenerator::DrawSoftCircle(*pic, w / 2.0f, h * 0.72f, 34, {1, 1, 1, 0.35f}, 0);
        // The ball's underside is at y = 276 and the nearest tile's top at 314, so the ball hangs
        // in mid-hop.
        DrawBall(*pic, w / 2.0f, h * 0.72f, 17, {1, 1, 1, 1}, colors.empty() ? Color{1, 1, 1, 1} : colors[0]);
        // Rounded corners, as the cards of the menus.
        const float r = 18;
        // dx and dy are above 0 just within 18 pixels of a side, so d is 0 in the middle and the
        // distance to the corner circle's centre in a corner. Along a straight side the outermost
        // pixel has d = 17.5 and keeps half its alpha.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float dx = std::max({r - x - 0.5f, x + 0.5f - (w - r), 0.0f});
                float dy = std::max({r - y - 0.5f, y + 0.5f - (h - r), 0.0f});
                float d = std::hypot(dx, dy);
                if (d <= r - 1) continue;
                Color c = pic->Get(x, y);
                c.a *= std::clamp(r - d, 0.0f, 1.0f);
                pic->Set(x, y, c);
            }
        return pic;
    });
}

// Bilinear blend of four pixels. Pixel centres lie at .5, hence the shift: u = 10.5 gives pixel 10
// alone, u = 11 an even mix of pixels 10 and 11.
Color CollectionArt::Sample(const Picture& pic, float u, float v) {
    const int w = pic.width(), h = pic.height();
    u = std::clamp(u - 0.5f, 0.0f, w - 1.0f);
    v = std::clamp(v - 0.5f, 0.0f, h - 1.0f);
    const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
    // In the last column or row the neighbour is the pixel itself, so the read stays inside the
    // picture.
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float fx = u - x0, fy = v - y0;
    auto lerp = [](const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); };
    return lerp(lerp(pic.Get(x0, y0), pic.Get(x1, y0), fx), lerp(pic.Get(x0, y1), pic.Get(x1, y1), fx), fy);
}

PicturePtr CollectionArt::ThemeDisk(int theme) {
    theme = std::clamp(theme, 0, ThemeLook::kThemes - 1);
    return PictureCache::Get("themedisk." + std::to_string(theme), [&] {
        using P = UiPainter;
        // Crisp where it is largest: 440 units on the home screen, 660 pixels on a 1080-wide one.
        constexpr int n = 640;
        // In numbers: centre 320, outer radius 318, and a face of radius 280 inside the rim.
        constexpr float c = n / 2.0f, outer = n / 2.0f - 2, rim = 38;
        auto pic = std::make_shared<Picture>(n, n);
        PicturePtr sky = ThemeLook::Background(theme, 0);
        const std::vector<Color>& colors = ThemeLook::Colors(theme);
        const Color tile = colors.empty() ? Color{1, 1, 1, 1} : Alpha(colors[0], 1);
        const float face = outer - rim;
        // The sky inside the rim, the centre of the theme's first background.
        const float k = sky ? std::min(sky->width(), sky->height()) / (2 * face) * 0.9f : 1;
        // k is sky pixels per disk pixel. The face's diameter spans 90 % of the sky's shorter
        // side, so the samples stay within the sky.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
                // The two extra pixels run under the rim, so no gap opens where face and rim meet.
                if (d > face + 2) continue;
                Color px = sky ? Sample(*sky, sky->width() / 2.0f + (x + 0.5f - c) * k, sky->height() / 2.0f + (y + 0.5f - c) * k)
                               : Color{0.1f, 0.1f, 0.2f, 1};
                px.a = 1;
                pic->Set(x, y, px);
            }
        // The track: tiles with a lit top and a darker front, nearer ones larger, to a horizon.
        const float horizon = c - face * 0.30f, nearY = c + face * 0.62f;
        for (int i = 7; i >= 0; --i) {
            const float depth = 1.0f / (1 + i * 0.6f);
            const float cy = horizon + (nearY - horizon) * depth;
            const float tw = face * 0.62f * depth, th = face * 0.16f * depth, lip = face * 0.05f * depth;
            // As on the card, the nearest tile does not sway; the ball and its shadow are drawn at
            // the centre and rely on that.
            const float cx = c + std::sin(i * 1.7f + theme) * face * 0.28f * depth * (i > 0);
            Color col = colors.empty() ? Color{1, 1, 1, 1} : Alpha(colors[static_cast<std::size_t>(i) % colors.size()], 1);
            const float r = th * 0.3f;
            // The darker front goes down first and reaches 1.6 lips below the top face (22 pixels
            // on the nearest tile); the top face then covers the rest of it.
            P::Fill(*pic, P::RoundRect(cx - tw / 2, cy - th / 2 + lip * 0.6f, tw, th + lip, r), Scale(col, 0.55f));
            P::FillVertical(*pic, P::RoundRect(cx - tw / 2, cy - th / 2, tw, th, r), Color::Lerp(col, {1, 1, 1, 1}, 0.35f),
                            col, {cx - tw / 2, cy - th / 2, tw, th});
            // Inset by the corner radius so the light line stays off the rounded corners. At least
            // 1.5 pixels high, since the farthest tile would get about 1.
            P::Fill(*pic, P::RoundRect(cx - tw / 2 + r, cy - th / 2 + 1, tw - 2 * r, std::max(1.5f, th * 0.12f), th * 0.06f),
                    {1, 1, 1, 0.45f});
        }
        // The ball over the nearest tile: its shadow on the tile, its trail, its glow, the ball.
        const float bx = c, by = nearY - face * 0.36f, br = face * 0.13f;
        const Color glow = colors.size() > 1 ? Alpha(colors[1], 1) : tile;
        // A flat ellipse about 40 by 12 pixels in half-axes, which fits on the nearest tile's top
        // of 87 by 22.
        P::Fill(*pic, [&](float x, float y) {
            float dx = (x - c) / (br * 1.1f), dy = (y - nearY) / (br * 0.32f);
            return dx * dx + dy * dy <= 1;
        }, {0, 0, 0, 0.28f});
        // The trail hangs straight below the ball, again drawn from its faint far end upward.
        for (int i = 8; i >= 1; --i) {
            const float t = i / 8.0f;
            TextureGenerator::DrawSoftCircle(*pic, bx, by + t * face * 0.34f, br * (1 - 0.55f * t), Alpha(glow, 0.22f * (1 - t) + 0.05f), 0.3f);
        }
        TextureGenerator::DrawSoftCircle(*pic, bx, by, br * 2.1f, Alpha(glow, 0.30f), 0);
        DrawBall(*pic, bx, by, br, {1, 1, 1, 1}, glow);
        // The rim in the tile colour, lit from above, with a fine light line on each side.
        auto ring = P::Ring(c, c, face, outer);
        // Drawn after the track and the ball, so the rim darkens whatever part of the scene
        // reaches it.
        P::Fill(*pic, P::Ring(c, c, face - 12, face), {0, 0, 0, 0.22f});  // the rim's shadow on the face
        P::FillVertical(*pic, ring, Color::Lerp(tile, {1, 1, 1, 1}, 0.35f), Scale(tile, 0.62f), {0, 0, n, n});
        // Straddles the border of face and rim and so hides the seam between them.
        P::Fill(*pic, P::Ring(c, c, face - 1.5f, face + 1.5f), {1, 1, 1, 0.55f});
        P::Fill(*pic, P::Ring(c, c, outer - 3, outer), {1, 1, 1, 0.35f});
        // A soft gloss over the upper left.
        P::Fill(*pic, P::Minus(P::Intersect(P::Circle(c, c, outer - 4), P::Circle(c - face * 0.35f, c - face * 0.45f, face * 0.95f)),
                               P::Circle(c - face * 0.10f, c - face * 0.10f, face * 0.98f)),
                {1, 1, 1, 0.16f});
        // Cut round, with a soft edge.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
                if (d <= outer - 1) continue;
                Color px = pic->Get(x, y);
                // Half the alpha remains at radius 318 and none from 318.5 on, which also clears
                // the square's corners.
                px.a *= std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
                pic->Set(x, y, px);
            }
        return pic;
    });
}

PicturePtr CollectionArt::Poster(int theme) {
    theme = std::clamp(theme, 0, ThemeLook::kThemes - 1);
    return PictureCache::Get("poster." + std::to_string(theme), [&] {
        constexpr int n = 960;  // the ad's frame is 930 pixels wide on a 1080-wide screen
        auto pic = std::make_shared<Picture>(n, n);
        // Takes the theme's second background if there is one, while the card and the medallion
        // use the first.
        PicturePtr sky = ThemeLook::Background(theme, ThemeLook::BackgroundCount(theme) > 1 ? 1 : 0);
        const float k = sky ? std::min(sky->width(), sky->height()) / static_cast<float>(n) : 1;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                Color px = sky ? Sample(*sky, sky->width() / 2.0f + (x + 0.5f - n / 2.0f) * k, sky->height() / 2.0f + (y + 0.5f - n / 2.0f) * k)
                               : Color{0.1f, 0.1f, 0.2f, 1};
                px.a = 1;
                pic->Set(x, y, px);
            }
        // The medallion with its shadow, a little above the middle.
        PicturePtr disk = ThemeDisk(theme);
        // The medallion is 710 pixels wide with its top left corner at about (125, 106).
        const float size = n * 0.74f, x0 = (n - size) / 2, y0 = (n - size) / 2 - n * 0.02f;
        TextureGenerator::DrawSoftCircle(*pic, n / 2.0f, y0 + size / 2 + n * 0.03f, size * 0.54f, {0, 0, 0, 0.35f}, 0.2f);
        // 640 / 710.4 = 0.9 disk pixels per poster pixel: a slight enlargement, which Sample keeps
        // smooth.
        const float s = disk->width() / size;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + size) + 1; ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + size) + 1; ++x) {
                if (x < 0 || y < 0 || x >= n || y >= n) continue;
                // Blend, not Set: the medallion's transparent corners and soft edge must let the
                // sky and the shadow show.
                pic->Blend(x, y, Sample(*disk, (x + 0.5f - x0) * s, (y + 0.5f - y0) * s));
            }
        return pic;
    });
}
