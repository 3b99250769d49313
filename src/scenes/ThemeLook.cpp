/*
 * Paints the backgrounds, tile surfaces and scenery of the themes in code and attaches them to
 * scene objects. A static style table supplies the colours; small pixel helpers turn an entry into
 * a picture, which is requested from the picture cache under a "theme." key. DressTile fills in
 * the named children of one tile, while DressScene builds the backgrounds, ball and effects and
 * hands them to TrackLook and Physics2, which hold them from then on. Tiles need their scale and
 * children, and the ball and camera their Physics2 and Follow, before being dressed.
 * RegisterResources separately answers lookups by name for disks and ball materials.
 */
#include "scenes/ThemeLook.h"

#include "scenes/CollectionArt.h"
#include "scenes/PerfectLabel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "progress/BallSkins.h"
#include "gameplay/ThemeTraits.h"
#include "gameplay/TrackLook.h"
#include "gameplay/Follow.h"
#include "gameplay/HitShadowAnim.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PictureCache.h"
#include "platform/render/PointLight.h"
#include "platform/render/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/ScreenImage.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureGenerator.h"
#include "platform/render/TrailRenderer.h"
#include "progress/CoreData.h"

namespace {
// Row 0 is the top of the picture, so shapes standing on the ground are filled from kH - h down to
// kH.
constexpr int kW = 270, kH = 480;  // background pictures, stretched to cover the screen

// Selects the branch of the switch in MakeBackdrop. A new value needs a case there, otherwise the
// picture stays a bare gradient.
enum class Deco { Stars, Sun, Bubbles, Nebula, Candy, Aurora, Soft, Synth };

// The three colours are gradient stops from top to bottom, and accent colours the decoration. The
// table fills these fields by position, so their order must not change.
struct Backdrop {
    Color top, middle, bottom;
    Deco deco;
    Color accent;
};

// The lists run in parallel: entry i of colors, and of colorSub where it is filled, belongs to
// backdrop i. Adding a backdrop therefore means adding a colour to each filled list.
struct Style {
    std::vector<Backdrop> backdrops;
    std::vector<Color> colors;    // tile colour per backdrop
    std::vector<Color> colorSub;  // scenery tint per backdrop (themes 4 and 5)
    Color fire;                   // the landing mark
    Color burst;                  // the landing particles
};

// The table is built on the first call and lives until the program ends, so references into it can
// be kept.
const std::array<Style, ThemeLook::kThemes>& Styles() {
    static const std::array<Style, ThemeLook::kThemes> styles = {{
        // 0 neon night
        {{{{0.14f, 0.02f, 0.32f}, {0.36f, 0.05f, 0.50f}, {0.95f, 0.25f, 0.55f}, Deco::Stars, {1, 0.5f, 0.9f}},
          {{0.00f, 0.10f, 0.34f}, {0.04f, 0.34f, 0.62f}, {0.15f, 0.85f, 0.90f}, Deco::Stars, {0.5f, 1, 1}},
          {{0.28f, 0.02f, 0.10f}, {0.60f, 0.08f, 0.22f}, {1.00f, 0.62f, 0.20f}, Deco::Stars, {1, 0.8f, 0.4f}}},
         {{0.20f, 0.95f, 1.00f}, {1.00f, 0.30f, 0.70f}, {0.60f, 1.00f, 0.30f}},
         {},
         {0.4f, 1, 1},
         {0.6f, 1, 1}},
        // 1 sunset boulevard
        {{{{1.00f, 0.62f, 0.30f}, {1.00f, 0.35f, 0.45f}, {0.45f, 0.15f, 0.55f}, Deco::Sun, {1, 0.95f, 0.55f}},
          {{0.18f, 0.08f, 0.38f}, {0.70f, 0.25f, 0.60f}, {1.00f, 0.55f, 0.45f}, Deco::Sun, {1, 0.7f, 0.5f}}},
         {{0.15f, 0.80f, 0.85f}, {1.00f, 0.82f, 0.30f}},
         {},
         {1, 0.9f, 0.5f},
         {1, 0.85f, 0.4f}},
        // 2 deep ocean
        {{{{0.00f, 0.18f, 0.42f}, {0.00f, 0.55f, 0.78f}, {0.50f, 0.95f, 0.95f}, Deco::Bubbles, {1, 1, 1}},
          {{0.02f, 0.04f, 0.22f}, {0.08f, 0.25f, 0.62f}, {0.20f, 0.55f, 0.90f}, Deco::Bubbles, {0.6f, 0.9f, 1}},
          {{0.00f, 0.35f, 0.38f}, {0.15f, 0.70f, 0.60f}, {0.60f, 1.00f, 0.75f}, Deco::Bubbles, {1, 1, 0.9f}}},
         {{1.00f, 0.50f, 0.40f}, {1.00f, 0.35f, 0.62f}, {1.00f, 0.90f, 0.35f}},
         {},
         {1, 1, 1},
         {0.8f, 1, 1}},
        // 3 galaxy
        {{{{0.01f, 0.00f, 0.05f}, {0.18f, 0.05f, 0.35f}, {0.45f, 0.12f, 0.60f}, Deco::Nebula, {0.8f, 0.4f, 1}},
          {{0.00f, 0.01f, 0.08f}, {0.02f, 0.15f, 0.40f}, {0.10f, 0.45f, 0.70f}, Deco::Nebula, {0.3f, 0.8f, 1}},
          {{0.05f, 0.00f, 0.02f}, {0.35f, 0.05f, 0.12f}, {0.80f, 0.30f, 0.20f}, Deco::Nebula, {1, 0.5f, 0.3f}}},
         {{0.72f, 0.45f, 1.00f}, {0.30f, 0.90f, 1.00f}, {1.00f, 0.70f, 0.20f}},
         {},
         {0.8f, 0.6f, 1},
         {0.9f, 0.7f, 1}},
        // 4 candy forest: tinted lollipop trees
        {{{{0.55f, 0.92f, 0.85f}, {0.85f, 0.80f, 0.95f}, {1.00f, 0.72f, 0.80f}, Deco::Candy, {1, 1, 1}},
          {{0.60f, 0.55f, 0.95f}, {0.95f, 0.65f, 0.85f}, {1.00f, 0.82f, 0.60f}, Deco::Candy, {1, 1, 0.9f}}},
         {{1.00f, 0.40f, 0.62f}, {0.35f, 0.72f, 1.00f}},
         {{0.25f, 0.72f, 0.50f}, {0.65f, 0.30f, 0.80f}},
         {1, 1, 1},
         {1, 0.9f, 1}},
        // 5 winter night: tinted pines
        {{{{0.55f, 0.80f, 1.00f}, {0.80f, 0.92f, 1.00f}, {1.00f, 1.00f, 1.00f}, Deco::Aurora, {0.6f, 1, 0.9f}},
          {{0.03f, 0.05f, 0.20f}, {0.15f, 0.15f, 0.45f}, {0.45f, 0.30f, 0.65f}, Deco::Aurora, {0.3f, 1, 0.6f}}},
         {{0.20f, 0.50f, 1.00f}, {0.95f, 0.40f, 0.55f}},
         {{0.12f, 0.45f, 0.42f}, {0.22f, 0.22f, 0.50f}},
         {0.8f, 0.95f, 1},
         {1, 1, 1}},
        // 6 pastel calm: the background never changes
        {{{{1.00f, 0.86f, 0.72f}, {1.00f, 0.72f, 0.72f}, {0.85f, 0.62f, 0.85f}, Deco::Soft, {1, 1, 1}},
          {{0.72f, 0.86f, 1.00f}, {0.80f, 0.75f, 1.00f}, {1.00f, 0.75f, 0.90f}, Deco::Soft, {1, 1, 1}}},
         {{0.30f, 0.22f, 0.50f}, {0.25f, 0.30f, 0.55f}},
         {},
         {1, 1, 1},
         {1, 1, 1}},
        // 7 synthwave: filled tiles with a neon stroke
        {{{{0.14f, 0.00f, 0.28f}, {0.45f, 0.04f, 0.48f}, {1.00f, 0.38f, 0.32f}, Deco::Synth, {1, 0.3f, 0.9f}},
          {{0.00f, 0.14f, 0.24f}, {0.00f, 0.35f, 0.48f}, {0.25f, 0.95f, 0.80f}, Deco::Synth, {0.3f, 1, 1}},
          {{0.26f, 0.03f, 0.02f}, {0.55f, 0.08f, 0.10f}, {1.00f, 0.78f, 0.20f}, Deco::Synth, {1, 0.8f, 0.3f}}},
         {{0.55f, 0.10f, 0.75f}, {0.05f, 0.55f, 0.70f}, {0.85f, 0.25f, 0.15f}},
         {},
         {1, 0.4f, 1},
         {1, 0.5f, 1}},
    }};
    return styles;
}

// t = 0 gives a and t = 1 gives b; a call such as Mix(top, black, 0.3f) darkens the colour by 30
// percent.
Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// The right and bottom edges are exclusive. Coordinates are clipped to the picture first, so x0 =
// -5, x1 = 10 fills columns 0 to 9, and a rectangle wholly outside fills nothing.
void FillRect(Picture& p, int x0, int y0, int x1, int y1, const Color& c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, p.width()), y1 = std::min(y1, p.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) p.Blend(x, y, c);
}

void Line(Picture& p, float x0, float y0, float x1, float y1, const Color& c) {
    // The step count follows the longer axis, so samples lie less than a pixel apart and leave no
    // gaps. The added 1 also keeps n above zero when both ends coincide. From x = 0 to 10, n is 11
    // and the 12 samples cover 11 columns, with column 0 blended twice.
    int n = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        int x = static_cast<int>(x0 + (x1 - x0) * t), y = static_cast<int>(y0 + (y1 - y0) * t);
        // Ends may lie outside the picture, as those of the Synth grid do, so each sample is
        // tested before blending.
        if (x >= 0 && y >= 0 && x < p.width() && y < p.height()) p.Blend(x, y, c);
    }
}

// The generator comes by reference, so stars advance the caller's sequence: changing n or the
// draws per star moves whatever is placed at random afterwards.
void Stars(Picture& p, std::mt19937& rng, int n, float maxY, const Color& tint) {
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < n; ++i) {
        // Radii run from 0.8 to 2.6 pixels, and the tinted halo beneath reaches 2.5 times as far
        // as the white core.
        float x = u(rng) * kW, y = u(rng) * maxY, r = 0.8f + u(rng) * 1.8f;
        TextureGenerator::DrawSoftCircle(p, x, y, r * 2.5f, WithAlpha(tint, 0.25f));
        TextureGenerator::DrawSoftCircle(p, x, y, r, WithAlpha({1, 1, 1}, 0.9f), 0.5f);
    }
}

// Paints the gradient, then layers one decoration over it. Later shapes cover earlier ones, so the
// drawing order within a case sets what is in front. The seed fixes the random layout, which lets
// a picture be rebuilt alike.
PicturePtr MakeBackdrop(const Backdrop& b, std::uint32_t seed) {
    // The middle colour sits at 0.55, which is row 264, slightly below the centre.
    auto pic = TextureGenerator::LinearGradient(kW, kH, Gradient({{b.top, 0}, {b.middle, 0.55f}, {b.bottom, 1}}, {}));
    Picture& p = *pic;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    switch (b.deco) {
        case Deco::Stars: {
            Stars(p, rng, 70, kH * 0.7f, b.accent);
            TextureGenerator::DrawSoftCircle(p, kW * 0.5f, kH * 0.78f, 220, WithAlpha(b.accent, 0.35f));
            // City glow: neon bars along the horizon.
            for (int i = 0; i < 18; ++i) {
                // Widths come out as 6 to 23 and heights as 20 to 109. A block starting near
                // column 269 runs past the right edge and is cut by FillRect.
                int x = static_cast<int>(u(rng) * kW), w = 6 + static_cast<int>(u(rng) * 18);
                int h = 20 + static_cast<int>(u(rng) * 90);
                FillRect(p, x, kH - h, x + w, kH, WithAlpha(Mix(b.top, {0, 0, 0}, 0.3f), 0.85f));
                // The two bright rows come after the body, which would otherwise dull them.
                FillRect(p, x, kH - h, x + w, kH - h + 2, WithAlpha(b.accent, 0.9f));
            }
            break;
        }
        case Deco::Sun: {
            float cx = kW * 0.5f, cy = kH * 0.52f, r = 70;
            TextureGenerator::DrawSoftCircle(p, cx, cy, r * 2.6f, WithAlpha(b.accent, 0.35f));
            TextureGenerator::DrawSoftCircle(p, cx, cy, r, WithAlpha(b.accent, 1), 0.92f);
            // The bars start at rows 259, 271, 283, 295 and 307 and grow from 2 to 6 rows thick.
            // They span the full width but use the middle colour, which the sky itself has at row
            // 264, so they stand out mainly against the sun.
            for (int i = 0; i < 5; ++i) {
                int y = static_cast<int>(cy + 10 + i * 12);
                FillRect(p, 0, y, kW, y + 2 + i, WithAlpha(b.middle, 0.9f));
            }
            // Hills in front of the sun.
            for (int x = 0; x < kW; ++x) {
                // The two sines keep h between 12 and 68, so the ridge lies between rows 269 and
                // 325. At x = 0, h is about 48.4 and the fill starts at row 289.
                float h = 40 + 18 * std::sin(x * 0.025f) + 10 * std::sin(x * 0.07f + 1);
                for (int y = static_cast<int>(kH * 0.62f + 40 - h); y < kH; ++y)
                    p.Blend(x, y, WithAlpha(Mix(b.bottom, {0.1f, 0, 0.2f}, 0.5f), 1));
            }
            break;
        }
        case Deco::Bubbles: {
            for (int i = 0; i < 24; ++i) {
                float x = u(rng) * kW, y = u(rng) * kH, r = 3 + u(rng) * 12;
                TextureGenerator::DrawSoftCircle(p, x, y, r, WithAlpha(b.accent, 0.25f), 0.8f);
                // The highlight is offset up and to the left in proportion to the radius, so it
                // sits alike on small and large bubbles.
                TextureGenerator::DrawSoftCircle(p, x - r * 0.35f, y - r * 0.35f, r * 0.3f, WithAlpha({1, 1, 1}, 0.7f));
            }
            // Light rays from the surface.
            for (int i = 0; i < 5; ++i) {
                float x = u(rng) * kW;
                for (int y = 0; y < kH * 0.8f; ++y) {
                    // A ray widens and fades on its way down and shifts one column right every
                    // four rows. At row 200 it reaches 22 pixels to each side, has moved 50
                    // columns and has an alpha near 0.06.
                    float w = 6 + y * 0.08f, a = 0.12f * (1 - y / (kH * 0.8f));
                    for (int dx = static_cast<int>(-w); dx <= static_cast<int>(w); ++dx) {
                        int xx = static_cast<int>(x + y * 0.25f) + dx;
                        // The slant and width carry rays beyond the sides, so columns are checked
                        // here.
                        if (xx >= 0 && xx < kW) p.Blend(xx, y, WithAlpha({1, 1, 1}, a));
                    }
                }
            }
            break;
        }
        case Deco::Nebula: {
            // Both ends of the noise share the accent's hue and differ only in alpha, so thin
            // cloud fades out without changing colour. It takes the seed directly and leaves rng
            // untouched for the stars.
            auto clouds = TextureGenerator::Noise(kW, kH, 70, seed, WithAlpha(b.accent, 0), WithAlpha(b.accent, 0.55f), 4);
            TextureGenerator::Overlay(p, *clouds, 1);
            Stars(p, rng, 110, kH, {1, 1, 1});
            TextureGenerator::DrawSoftCircle(p, kW * 0.75f, kH * 0.2f, 26, WithAlpha(b.accent, 1), 0.85f);
            TextureGenerator::DrawSoftCircle(p, kW * 0.75f, kH * 0.2f, 70, WithAlpha(b.accent, 0.3f));
            break;
        }
        case Deco::Candy: {
            for (int i = 0; i < 9; ++i) {
                float x = u(rng) * kW, y = u(rng) * kH * 0.5f, r = 18 + u(rng) * 30;
                TextureGenerator::DrawSoftCircle(p, x, y, r, WithAlpha({1, 1, 1}, 0.45f), 0.6f);
                // A smaller second circle, shifted right and slightly down, turns each puff into a
                // cloud shape.
                TextureGenerator::DrawSoftCircle(p, x + r * 0.7f, y + 4, r * 0.7f, WithAlpha({1, 1, 1}, 0.45f), 0.6f);
            }
            for (int i = 0; i < 30; ++i)
                TextureGenerator::DrawSoftCircle(p, u(rng) * kW, u(rng) * kH, 2 + u(rng) * 3, WithAlpha(b.accent, 0.8f), 0.6f);
            break;
        }
        case Deco::Aurora: {
            for (int band = 0; band < 3; ++band) {
                // The bands centre on rows 72, 110 and 149. Each reaches 30 rows either way, so
                // neighbours can overlap and add up, and the phase ph keeps their waves from
                // running in step.
                float y0 = kH * (0.15f + 0.08f * band), amp = 18 + band * 6.0f, ph = band * 1.7f;
                for (int x = 0; x < kW; ++x) {
                    float yc = y0 + amp * std::sin(x * 0.02f + ph);
                    for (int dy = -30; dy <= 30; ++dy) {
                        // Alpha peaks at 0.22 on the centre row and drops evenly to 0 at 30 rows
                        // above and below.
                        float a = 0.22f * (1 - std::fabs(static_cast<float>(dy)) / 30);
                        int y = static_cast<int>(yc) + dy;
                        if (y >= 0 && y < kH) p.Blend(x, y, WithAlpha(b.accent, a));
                    }
                }
            }
            Stars(p, rng, 40, kH * 0.5f, {1, 1, 1});
            for (int x = 0; x < kW; ++x) {
                // The snow is 38 to 82 pixels deep, so it begins at row 398 or lower, well clear
                // of the stars, which stop at row 240.
                float h = 60 + 14 * std::sin(x * 0.03f) + 8 * std::sin(x * 0.11f);
                for (int y = static_cast<int>(kH - h); y < kH; ++y) p.Blend(x, y, WithAlpha({1, 1, 1}, 0.85f));
            }
            break;
        }
        case Deco::Soft: {
            for (int i = 0; i < 7; ++i)
                TextureGenerator::DrawSoftCircle(p, u(rng) * kW, u(rng) * kH, 40 + u(rng) * 60,
                                                 WithAlpha(b.accent, 0.3f), 0.3f);
            break;
        }
        case Deco::Synth: {
            Stars(p, rng, 50, kH * 0.45f, b.accent);
            float cx = kW * 0.5f, cy = kH * 0.5f, r = 80;
            TextureGenerator::DrawSoftCircle(p, cx, cy, r * 2.2f, WithAlpha(b.accent, 0.35f));
            // Only the rows above cy are painted, which leaves a half disc resting on the horizon.
            for (int y = static_cast<int>(cy - r); y < static_cast<int>(cy); ++y)
                for (int x = static_cast<int>(cx - r); x < static_cast<int>(cx + r); ++x) {
                    float dx = x - cx, dy = y - cy;
                    if (dx * dx + dy * dy > r * r) continue;
                    // f grows from 0 at the top of the sun to nearly 1 at the horizon and drives
                    // both the colour blend and the cuts. At row 200 it is 0.5, so rows 200 to 202
                    // are skipped; at row 230 it is 0.875 and rows 230 to 234 are.
                    float f = (y - (cy - r)) / r;
                    // Horizontal cuts that widen towards the horizon.
                    if (f > 0.45f && std::fmod(static_cast<float>(y), 10.0f) < f * 5) continue;
                    p.Blend(x, y, Mix({1, 0.95f, 0.4f}, b.accent, f));
                }
            int horizon = static_cast<int>(cy);
            // The opaque floor hides the gradient and the lower half of the sun's glow, so it has
            // to follow them and precede the grid.
            FillRect(p, 0, horizon, kW, kH, WithAlpha(Mix(b.top, {0, 0, 0}, 0.2f), 1));
            Color grid = WithAlpha(b.accent, 0.85f);
            // All these lines leave one vanishing point and reach the bottom 40 pixels apart; the
            // outer ones leave the picture on the way.
            for (int i = -12; i <= 12; ++i) Line(p, cx, static_cast<float>(horizon), cx + i * 40.0f, kH, grid);
            for (int i = 1; i < 12; ++i) {
                // Squaring i crowds the rows near the horizon to suggest perspective: i = 1, 2 and
                // 10 fall on rows 241, 247 and 438.
                float y = horizon + (kH - horizon) * (i * i) / 121.0f;
                Line(p, 0, y, kW, y, grid);
            }
            // Drawn last, this line covers the point where the grid converges.
            FillRect(p, 0, horizon - 1, kW, horizon + 1, WithAlpha(b.accent, 1));
            break;
        }
    }
    return pic;
}

// A lollipop tree (theme 4) or a pine (theme 5) in white, tinted by the sprite colour.
PicturePtr TreePicture(int theme) {
    // The 1:2 shape matches the 2.5 by 5 sprites made in DressScene, so trees are not distorted.
    constexpr int w = 64, h = 128;
    auto pic = std::make_shared<Picture>(w, h);
    Picture& p = *pic;
    if (theme == 4) {
        // The stick goes first because the crown, centred at row 56 with radius 28, must cover its
        // upper end at row 64.
        FillRect(p, w / 2 - 3, h / 2, w / 2 + 3, h, {0.9f, 0.9f, 0.9f, 1});
        TextureGenerator::DrawSoftCircle(p, w / 2.0f, h / 2.0f - 8, 28, {1, 1, 1, 1}, 0.92f);
        TextureGenerator::DrawSoftCircle(p, w / 2.0f - 8, h / 2.0f - 16, 9, {1, 1, 1, 0.6f}, 0.2f);
    } else {
        for (int tier = 0; tier < 3; ++tier) {
            // The tiers span rows 6 to 54, 34 to 82 and 62 to 110, each overlapping the one above
            // by 20 rows and ending wider, at half widths of 14, 22 and 30.
            float top = 6 + tier * 28.0f, bottom = top + 48, half = 14 + tier * 8.0f;
            for (int y = static_cast<int>(top); y < static_cast<int>(bottom) && y < h; ++y) {
                // The half width grows linearly from the tip: in the first tier, row 30 is halfway
                // down, so hw is 7 and columns 25 to 39 are filled.
                float hw = half * (y - top) / (bottom - top);
                for (int x = static_cast<int>(w / 2 - hw); x <= static_cast<int>(w / 2 + hw); ++x)
                    if (x >= 0 && x < w) p.Blend(x, y, {1, 1, 1, 1});
            }
        }
        // The trunk starts at row 110, where the lowest tier ends.
        FillRect(p, w / 2 - 4, 110, w / 2 + 4, h, {0.85f, 0.85f, 0.85f, 1});
        TextureGenerator::DrawSoftCircle(p, w / 2.0f, 6, 4, {1, 1, 1, 1}, 0.8f);
    }
    return pic;
}

// The key has to name everything the picture depends on. That is why "bg" and "tree" keys carry
// the theme number, while "tileRim" is common to the themes.
PicturePtr Shared(const std::string& key, const std::function<PicturePtr()>& make) {
    return PictureCache::Get("theme." + key, make);
}

// Alpha rises to 1 within 0.15 s, holds until 0.6 s and is back at 0 by 0.9 s, while the height
// eases up by 0.6. The length must stay equal to the last key time, or the fade would be cut or
// padded.
AnimationClip FadeInOut() {
    AnimationClip clip;
    clip.length = 0.9f;
    clip.Add(AnimationClip::Property::Alpha, AnimationCurve({{0, 0, 0, 0}, {0.15f, 1, 0, 0}, {0.6f, 1, 0, 0}, {0.9f, 0, 0, 0}}));
    clip.Add(AnimationClip::Property::PositionY, AnimationCurve::EaseInOut(0, 0.0f, 0.9f, 0.6f));
    return clip;
}

ParticleSystem* MakeBurst(const char* name, const Color& c, int count) {
    SceneObject* obj = SceneObject::Create(name);
    obj->transform().localPosition = {0, -0.25f, 0};
    auto* ps = obj->AddComponent<ParticleSystem>();
    ps->main.duration = 1;
    ps->main.loop = false;
    // Nothing is emitted until the owner starts the system.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 0.45f;
    ps->main.startSpeed = 4;
    ps->main.startSize = 0.28f;
    ps->main.gravityModifier = 0.6f;
    ps->main.startColor = c;
    // Leaves room for a second burst while particles of the first are still alive, for example 48
    // for a count of 24.
    ps->main.maxParticles = 2 * count;
    ps->emission.rateOverTime = 0;
    // With the rate at zero, the single burst at time 0 is the whole emission.
    ps->emission.bursts = {{0, count}};
    ps->shape.radius = 0.4f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0.1f);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient({}, {{1, 0}, {0, 1}});
    return ps;
}
}  // namespace

// An unknown theme is clamped to the nearest valid one, so -1 counts as theme 0.
int ThemeLook::BackgroundCount(int theme) { return static_cast<int>(Styles()[std::clamp(theme, 0, kThemes - 1)].backdrops.size()); }

// The theme is clamped but the index is not: an index outside the list gives null. Clamping comes
// first so that the key and the seed both use the corrected theme.
PicturePtr ThemeLook::Background(int theme, int index) {
    theme = std::clamp(theme, 0, kThemes - 1);
    const auto& list = Styles()[theme].backdrops;
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    // The maker captures locals by reference and may therefore run only during this call.
    return Shared("bg" + std::to_string(theme) + "/" + std::to_string(index), [&] {
        // Theme 3, index 2 gets seed 1032. Seeds stay distinct between themes as long as none has
        // more than ten backdrops.
        return MakeBackdrop(list[index], static_cast<std::uint32_t>(1000 + theme * 10 + index));
    });
}

const std::vector<Color>& ThemeLook::Colors(int theme) { return Styles()[std::clamp(theme, 0, kThemes - 1)].colors; }
// Empty for themes without tinted scenery, so check the size before indexing.
const std::vector<Color>& ThemeLook::ColorSub(int theme) { return Styles()[std::clamp(theme, 0, kThemes - 1)].colorSub; }

PicturePtr ThemeLook::Disk(int theme) {
    // Unlike the background and colour lookups, an invalid theme gives null here instead of the
    // nearest one.
    if (theme < 0 || theme >= kThemes) return nullptr;
    return CollectionArt::ThemeDisk(theme);
}

// Looks up children by name and skips those a tile lacks. Components are added without checking
// for existing ones, so a tile should be dressed only once.
void ThemeLook::DressTile(int theme, SceneObject* sq) {
    // A new tile wears the colour of the first backdrop, which is also the one DressScene leaves
    // active.
    const Color c = Colors(theme)[0];
    // The fill is transparent and only the 4 pixel border is opaque, so the tile colour shows
    // through the middle.
    auto glowRect = Shared("tileRim", [] { return TextureGenerator::RoundedRect(64, 84, 10, {1, 1, 1, 0}, 4, {1, 1, 1, 1}); });
    if (ThemeTraits::Of(theme).outlinedTile) {
        // The square itself is not drawn: a filled body and a neon outline on top.
        SceneObject* body = sq->Find("Obj/Color");
        SceneObject* stroke = sq->Find("Obj/Stroke");
        if (body) body->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, std::make_shared<Material>(c));
        if (stroke) {
            stroke->transform().localPosition = {0, 0.51f, 0};
            auto* sr = stroke->AddComponent<SpriteRenderer>(glowRect, 1.04f, 1.04f, SpriteRenderer::Facing::Up);
            sr->color = {0.6f, 1, 1, 1};
            sr->blend = RenderBlend::Additive;
            sr->depthBias = 0.05f;
        }
    } else {
        // Each tile gets a Material of its own rather than one common to the theme.
        sq->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, std::make_shared<Material>(c));
        SceneObject* rim = SceneObject::Create("Rim", sq);
        rim->transform().localPosition = {0, 0.51f, 0};
        auto* sr = rim->AddComponent<SpriteRenderer>(glowRect, 0.96f, 0.96f, SpriteRenderer::Facing::Up);
        sr->color = {1, 1, 1, theme == 6 ? 0.5f : 0.35f};
        sr->blend = RenderBlend::Additive;
        sr->depthBias = 0.04f;
    }
    // The flat layers are stacked in small steps: rim or stroke at 0.51, this mark at 0.52 and the
    // shadow at 0.53, with depthBias rising in the same order. Keep both in step, or the layers
    // may flicker or hide one another.
    if (SceneObject* fire = sq->Find("TOP-FIRE")) {
        fire->transform().localPosition = {0, 0.52f, 0};
        auto pic = Shared("fire", [] { return TextureGenerator::RoundedRect(64, 84, 14, {1, 1, 1, 1}); });
        auto* sr = fire->AddComponent<SpriteRenderer>(pic, 0.9f, 0.9f, SpriteRenderer::Facing::Up);
        sr->depthBias = 0.06f;
    }
    if (SceneObject* shadow = sq->Find("HitShadow")) {
        shadow->transform().localPosition = {0, 0.53f, 0};
        auto pic = Shared("shadow", [] { return TextureGenerator::SoftCircle(64, 0.35f); });
        auto* sr = shadow->AddComponent<SpriteRenderer>(pic, 1, 1, SpriteRenderer::Facing::Up);
        sr->color = {1, 1, 1, 0.55f};
        sr->blend = RenderBlend::Additive;
        sr->depthBias = 0.07f;
        auto* anim = shadow->AddComponent<HitShadowAnim>();
        // Round on the 3 × 4 surface: z scale is three quarters of x.
        anim->start = {0.3f, 1, 0.225f};
        anim->end = {0.9f, 1, 0.675f};
    }
    if (SceneObject* perfect = sq->Find("Perfect")) {
        // Undo the surface's scale so the label keeps its shape.
        Vector3 s = sq->transform().localScale;
        perfect->transform().localPosition = {0, 3.2f, 0};
        // The scale is read once, so the tile must already have its final, non-zero size. A
        // surface scaled 3 by 4 in x and z gives the label 1/3 and 1/4, which multiply back to 1.
        perfect->transform().localScale = {1 / s.x, 1 / s.y, 1 / s.z};
        auto* tm = perfect->AddComponent<TextMesh>("PERFECT", 0.55f, Color{1, 0.95f, 0.45f});
        tm->facing = SpriteRenderer::Facing::Camera;
        // Matches the first key of the clip, so the label is invisible before the animation runs.
        tm->alpha = 0;
        auto* anim = perfect->AddComponent<Animator>();
        anim->AddState("FadeInOut", FadeInOut());
        perfect->AddComponent<PerfectLabel>();
    }
    if (SceneObject* ps = sq->Find("PS")) AddTileSparkles(ps);
}

// Emits continuously once started: 12 particles a second living 0.8 s keep about ten in the air.
// Starting it is left to the caller.
ParticleSystem* ThemeLook::AddTileSparkles(SceneObject* ps) {
    ps->transform().localPosition = {0, 1.5f, 0};
    auto* p = ps->AddComponent<ParticleSystem>();
    p->main.startLifetime = 0.8f;
    p->main.startSpeed = 0.5f;
    p->main.startSize = 0.25f;
    p->main.startColor = {1, 0.95f, 0.6f, 1};
    p->main.playOnAwake = false;
    p->emission.rateOverTime = 12;
    p->shape.radius = 1.2f;
    return p;
}

// Both sp and ball must be non-null, and so must cam for themes with tinted scenery. Backgrounds
// are appended to the look, so call this once per look.
void ThemeLook::DressScene(int theme, Spawner* sp, SceneObject* ball, SceneObject* cam) {
    theme = std::clamp(theme, 0, kThemes - 1);
    const Style& st = Styles()[theme];
    TrackLook* look = TrackLook::On(sp->gameObject());

    SceneObject* bgs = SceneObject::Create("Backgrounds");
    for (int i = 0; i < BackgroundCount(theme); ++i) {
        SceneObject* o = SceneObject::Create("Bg" + std::to_string(i), bgs);
        auto* im = o->AddComponent<ScreenImage>(Background(theme, i));
        im->opaque = true;
        // Only the first background starts active. The images are pushed in table order, so one
        // index selects a background and its tile colour in look->colors.
        o->SetActive(i == 0);
        look->bgsIm.push_back(im);
    }
    look->colors = st.colors;
    look->colorSub = st.colorSub;
    look->fireColor = st.fire;
    look->brustEffect = MakeBreakBurst(theme);
    look->burnedEffect = MakeBurnBurst();
    // Kept inactive until the effect is needed.
    look->burnedEffect->gameObject()->SetActive(false);

    if (ThemeTraits::Of(theme).tintedScenery) {
        // A glow over the horizon in the scenery's tint, and two rows of trees beside the track
        // kept at a fixed distance ahead of the camera.
        SceneObject* haze = SceneObject::Create("Haze");
        auto* im = haze->AddComponent<ScreenImage>(Shared("haze", [] {
            // White throughout, so the tint comes from the image colour. Alpha is zero down to
            // 0.55, peaks at 0.55 three quarters of the way down and fades out at the bottom edge;
            // eight columns suffice because nothing varies sideways.
            return TextureGenerator::LinearGradient(8, 128, Gradient({{{1, 1, 1}, 0}, {{1, 1, 1}, 1}}, {{0, 0}, {0, 0.55f}, {0.55f, 0.75f}, {0, 1}}));
        }));
        im->fit = ScreenImage::Fit::Stretch;
        im->sortingOrder = 10;
        look->coloryImage = im;

        auto tree = Shared("tree" + std::to_string(theme), [theme] { return TreePicture(theme); });
        Follow* follow = cam->GetComponent<Follow>();
        // Stored for later rather than run here, so it captures by value. The picture is kept
        // alive by its shared pointer, but follow and cam are raw pointers and must still exist
        // when it is called.
        look->makeTrees = [theme, tree, follow, cam]() {
            SceneObject* root = SceneObject::Create("Trees");
            for (int side = 0; side < 2; ++side) {
                SceneObject* row = SceneObject::Create(side == 0 ? "Left" : "Right", root);
                for (int i = 0; i < 7; ++i) {
                    SceneObject* t = SceneObject::Create("Tree" + std::to_string(i), row);
                    float x = (side == 0 ? -1.0f : 1.0f) * (9 + 5.0f * static_cast<float>(i % 3));
                    // 7 leaves remainder 1 when divided by 3, so size cycles together with
                    // distance: trees at 9, 14 and 19 from the centre get scales 1, 1.35 and 1.7.
                    float s = 1.0f + 0.35f * static_cast<float>((i * 7) % 3);
                    // Adding half the sprite height of 5 * s puts the foot of each tree at y = -2
                    // whatever its size. Along the track the trees stand 8 apart, from 6 to 54.
                    t->transform().localPosition = {x, -2.0f + 2.5f * s, 6.0f + 8.0f * static_cast<float>(i)};
                    auto* sr = t->AddComponent<SpriteRenderer>(tree, 2.5f * s, 5.0f * s);
                    sr->color = {1, 1, 1, theme == 5 ? 1.0f : 0.92f};
                }
            }
            // Without a Follow on the camera the trees are still built, but nothing here makes
            // them move along.
            if (follow) {
                follow->overlay = root;
                root->transform().SetPosition({0, 0, cam->transform().position().z});
                follow->zOverlay = 0;
            }
            return root;
        };
    }

    // The ball: the chosen skin, a ribbon, a light and a particle trail that brighten with the song.
    int id = CoreData::instance ? CoreData::instance->GetSelectedBall() : 0;
    MaterialPtr mat = Util::GetBallMaterial();
    // Falls back to plain white, so the ball is drawn even when no material is found.
    if (!mat) mat = std::make_shared<Material>(Color{1, 1, 1});
    Log::Line("ThemeLook.DressScene theme:" + std::to_string(theme) + " ball:" + std::to_string(id));
    auto* mr = ball->AddComponent<MeshRenderer>(MeshRenderer::Shape::Sphere, mat);
    const auto& skins = BallSkins::All();
    // An id outside the skin list uses the trail of skin 0 instead of reading past the end.
    const Gradient& g = skins[id >= 0 && id < BallSkins::Count() ? id : 0].trail;
    auto* ribbon = ball->AddComponent<TrailRenderer>();
    ribbon->time = 0.2f;
    ribbon->startWidth = 0.35f;
    ribbon->headClearance = 1.6f;  // the stretch of ribbon that can lie over the ball on screen
    // Takes over only the skin's colour keys; the alpha is replaced by a fade from 0.45 at the
    // head to 0 at the tail.
    ribbon->color = Gradient(g.colorKeys(), {{0.45f, 0}, {0, 1}});

    SceneObject* lightObj = SceneObject::Create("RoundLight", ball);
    auto* light = lightObj->AddComponent<PointLight>();
    light->intensity = 0.5f;
    light->glow = 0.45f;

    ParticleSystem* trail = MakeBallTrail(g);

    // The trail and light are linked only if Physics2 is already on the ball. ballMaterial is the
    // address of what the renderer holds, so it is valid only while that renderer exists.
    if (auto* ph = ball->GetComponent<Physics2>()) {
        ph->trailParticleSystem = trail;
        ph->roundLight = light;
        ph->ballMaterial = &mr->material();
    }
}

// Builds two systems but returns only the trail; the smoke hangs below it as a child and is
// reached through it.
ParticleSystem* ThemeLook::MakeBallTrail(const Gradient& trailColors, SceneObject* parent) {
    SceneObject* trailObj = SceneObject::Create("Trail", parent);
    auto* trail = trailObj->AddComponent<ParticleSystem>();
    trail->main.startLifetime = 0.5f;
    trail->main.startSpeed = 0.1f;
    trail->main.startSize = 0.55f;
    trail->main.maxParticles = 40;
    trail->shape.radius = 0.05f;
    trail->sizeOverLifetime.enabled = true;
    trail->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0.15f);
    trail->colorOverLifetime.enabled = true;
    trail->colorOverLifetime.color = trailColors;
    SceneObject* smokeObj = SceneObject::Create("Smoke", trailObj);
    auto* smoke = smokeObj->AddComponent<ParticleSystem>();
    smoke->main.startLifetime = 0.2f;
    smoke->main.startSpeed = 0.6f;
    smoke->main.startSize = 0.2f;
    smoke->main.maxParticles = 30;
    smoke->main.startColor = {1, 1, 1, 0.6f};
    // At 0.2 s of life this keeps about 8 puffs alive, well under the limit of 30.
    smoke->emission.rateOverTime = 40;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0);
    return trail;
}

ParticleSystem* ThemeLook::MakeBreakBurst(int theme) {
    return MakeBurst("BrustEffect", Styles()[std::clamp(theme, 0, kThemes - 1)].burst, 24);
}

// The burn colour is the same for all themes, unlike the break burst, which takes its colour from
// the table.
ParticleSystem* ThemeLook::MakeBurnBurst() { return MakeBurst("BurnedEffect", {1, 0.45f, 0.15f, 1}, 36); }

// Each provider answers only names with its own prefix and returns null for others, so these must
// be registered before such names are looked up.
void ThemeLook::RegisterResources() {
    Resources::SetPictureProvider([](const std::string& name) -> PicturePtr {
        const std::string prefix = "ThemeDisk/";
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (name.rfind(prefix, 0) != 0) return nullptr;
        try {
            return Disk(std::stoi(name.substr(prefix.size())));
        } catch (const std::exception&) {
            return nullptr;
        }
    });
    Resources::SetMaterialProvider([](const std::string& name) -> MaterialPtr {
        const std::string prefix = "BallMaterials/";
        if (name.rfind(prefix, 0) != 0) return nullptr;
        int n = 0;
        try {
            n = std::stoi(name.substr(prefix.size()));
        } catch (const std::exception&) {
            return nullptr;
        }
        // Names count from 1 while the skin list counts from 0, so "BallMaterials/1" is the first
        // skin and 0 is rejected.
        if (n < 1 || n > BallSkins::Count()) return nullptr;
        const auto& skin = BallSkins::All()[n - 1];
        // Builds a new material per request, so the provider itself never hands out the same
        // object twice.
        return std::make_shared<Material>(skin.body);
    });
}
