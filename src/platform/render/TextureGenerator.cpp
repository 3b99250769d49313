/*
 * Computes pictures pixel by pixel from gradients, distances and hashed noise. Each generator
 * allocates a Picture, loops over the size the picture reports and returns it, while
 * DrawSoftCircle and Overlay blend into a picture the caller owns and call Touch once after the
 * last pixel. The helpers in the unnamed namespace hold no state, so equal arguments give equal
 * noise and discs.
 */
#include "platform/render/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Smoothstep: maps 0..1 onto 0..1 with zero slope at both ends, which hides the creases between
// noise cells and at disc rims. The input must already lie in 0..1.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Unsigned arithmetic wraps by definition, so the products may overflow and still give the same
// value for the same inputs.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits, as many as a float holds exactly, and divides by the largest such value, so the
// result covers 0 to 1 inclusive. Negative coordinates wrap in the cast to unsigned.
float Lattice(int x, int y, std::uint32_t seed) {
    return (Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFFFF) / 16777215.0f;
}
float ValueNoise(float x, float y, std::uint32_t seed) {
    // floor rather than a plain cast keeps negative coordinates continuous: x = -0.25 gives cell
    // -1 with fraction 0.75, where truncation would give cell 0 and fraction -0.25.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - x0), fy = Smooth(y - y0);
    float a = Lattice(x0, y0, seed), b = Lattice(x0 + 1, y0, seed);
    float c = Lattice(x0, y0 + 1, seed), d = Lattice(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}
// Alpha is 1 up to hardness × radius, then eases down to 0 at the radius. With radius 10 and
// hardness 0.5, a distance of 7.5 gives t = 0.75, f = 0.5 and alpha 0.5.
float DiscAlpha(float dist, float radius, float hardness) {
    if (radius <= 0) return 0;
    float t = dist / radius;
    if (t >= 1) return 0;
    // Stopping short of 1 keeps the division by 1 - inner below from dividing by zero.
    float inner = std::clamp(hardness, 0.0f, 0.999f);
    if (t <= inner) return 1;
    float f = 1 - (t - inner) / (1 - inner);
    return Smooth(f);
}
}  // namespace

PicturePtr TextureGenerator::LinearGradient(int w, int h, const Gradient& g, float angleDegrees) {
    auto pic = std::make_shared<Picture>(w, h);
    float a = angleDegrees * 3.14159265f / 180.0f;
    // Direction of increasing t in pixel space: 0° points down.
    float dx = std::sin(a), dy = std::cos(a);
    float cx = (pic->width() - 1) * 0.5f, cy = (pic->height() - 1) * 0.5f;
    // The farthest a corner pixel lies from the centre along the direction, so the gradient's ends
    // land on opposite corners. It is 0 for a single pixel, hence the guards below.
    float extent = std::abs(cx * dx) + std::abs(cy * dy);
    for (int y = 0; y < pic->height(); ++y) {
        // Holds exactly for an angle of 0. At 180° the rounded pi leaves a tiny sine, so that case
        // takes the general loop.
        if (dx == 0) {
            // Top to bottom: one colour a row.
            float t = extent > 0 ? ((y - cy) * dy / extent) * 0.5f + 0.5f : 0;
            pic->Set(0, y, g.Evaluate(t));
            std::uint8_t* row = pic->data() + static_cast<std::size_t>(y) * pic->pitch();
            // Copies the four bytes of the pixel just set, so the gradient is evaluated once per
            // row.
            for (int x = 1; x < pic->width(); ++x) std::copy_n(row, 4, row + 4 * x);
            continue;
        }
        for (int x = 0; x < pic->width(); ++x) {
            float p = ((x - cx) * dx + (y - cy) * dy);
            float t = extent > 0 ? (p / extent) * 0.5f + 0.5f : 0;
            pic->Set(x, y, g.Evaluate(t));
        }
    }
    return pic;
}

PicturePtr TextureGenerator::RadialGradient(int w, int h, const Gradient& g) {
    auto pic = std::make_shared<Picture>(w, h);
    float cx = (pic->width() - 1) * 0.5f, cy = (pic->height() - 1) * 0.5f;
    // Distance from the centre to a corner pixel, which makes the corners exactly 1; it is 0 for a
    // 1×1 picture.
    float maxD = std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x) {
            float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            pic->Set(x, y, g.Evaluate(maxD > 0 ? d / maxD : 0));
        }
    return pic;
}

PicturePtr TextureGenerator::SoftCircle(int size, float hardness) {
    auto pic = std::make_shared<Picture>(size, size);
    float c = pic->width() * 0.5f;
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x) {
            // Measured from pixel centres, hence the 0.5. Pixels beyond the rim are still written,
            // as white with alpha 0.
            float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c));
            pic->Set(x, y, {1, 1, 1, DiscAlpha(d, c, hardness)});
        }
    return pic;
}

PicturePtr TextureGenerator::Noise(int w, int h, float cells, std::uint32_t seed, const Color& a, const Color& b,
                                   int octaves) {
    auto pic = std::make_shared<Picture>(w, h);
    cells = std::max(cells, 1.0f);
    octaves = std::clamp(octaves, 1, 8);
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x) {
            float sum = 0, amp = 1, norm = 0, freq = 1 / cells;
            for (int o = 0; o < octaves; ++o) {
                // Each octave doubles the frequency, halves the weight and takes its own seed so
                // the layers don't repeat one another. Three octaves weigh 1 + 0.5 + 0.25 = 1.75,
                // and dividing by that norm brings the sum back to 0..1.
                sum += ValueNoise(x * freq, y * freq, seed + static_cast<std::uint32_t>(o) * 101u) * amp;
                norm += amp;
                amp *= 0.5f;
                freq *= 2;
            }
            pic->Set(x, y, Color::Lerp(a, b, sum / norm));
        }
    return pic;
}

PicturePtr TextureGenerator::RoundedRect(int w, int h, float radius, const Color& fill, float border,
                                         const Color& borderColor) {
    auto pic = std::make_shared<Picture>(w, h);
    float hw = pic->width() * 0.5f, hh = pic->height() * 0.5f;
    // A radius over half the shorter side would make the straight parts negative; a 10×10 picture
    // asked for radius 20 gets 5, a disc.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x) {
            // Signed distance to the rounded rectangle's edge (negative inside).
            float px = std::abs(x + 0.5f - hw) - (hw - radius);
            float py = std::abs(y + 0.5f - hh) - (hh - radius);
            float ox = std::max(px, 0.0f), oy = std::max(py, 0.0f);
            // The first term measures outside the inner, radius-shrunk box, the second is the
            // negative depth inside it; at most one of them is non-zero.
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(px, py), 0.0f) - radius;
            // Turns distance into a one-pixel soft edge: a pixel centre on the outline gets 0.5,
            // one half a pixel inside gets 1.
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            Color c = fill;
            // Blends to the border colour across one pixel at its inner edge. With border 2, d =
            // -2.5 is pure fill, -2 is half and -1.5 is pure border.
            if (border > 0) c = Color::Lerp(fill, borderColor, std::clamp(d + border + 0.5f, 0.0f, 1.0f));
            c.a *= coverage;
            pic->Set(x, y, c);
        }
    return pic;
}

void TextureGenerator::DrawSoftCircle(Picture& dst, float cx, float cy, float radius, const Color& c, float hardness) {
    int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(dst.width() - 1, static_cast<int>(cx + radius));
    int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(dst.height() - 1, static_cast<int>(cy + radius));
    // Only the pixels a little inside the rim's bounding span of each row can be touched.
    const float reach = radius * 1.001f + 1;
    for (int y = y0; y <= y1; ++y) {
        const float dy = y + 0.5f - cy;
        // Also keeps the square root below from getting a negative argument.
        if (dy * dy >= reach * reach) continue;
        const float half = std::sqrt(reach * reach - dy * dy);
        const int from = std::max(x0, static_cast<int>(std::floor(cx - half))), to = std::min(x1, static_cast<int>(cx + half) + 1);
        for (int x = from; x <= to; ++x) {
            float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
            // The row span is only a generous bound; this exact distance decides what is drawn.
            float a = DiscAlpha(d, radius, hardness) * c.a;
            if (a > 0) dst.Blend(x, y, {c.r, c.g, c.b, a});
        }
    }
    dst.Touch();
}

void TextureGenerator::Overlay(Picture& dst, const Picture& src, float opacity) {
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            // Nearest-texel lookup in whole numbers: from 50 columns to 100, x = 99 reads column
            // 49, so the index stays below the source width.
            Color s = src.Get(x * src.width() / dst.width(), y * src.height() / dst.height());
            s.a *= opacity;
            dst.Blend(x, y, s);
        }
    dst.Touch();
}
