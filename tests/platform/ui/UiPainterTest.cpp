#include "platform/ui/UiPainter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using P = UiPainter;

// The same shape without its box answers: every pixel is sampled.
P::Shape SampledOnly(P::Shape s) {
    return [s = std::move(s)](float x, float y) { return s(x, y); };
}

bool SamePixels(const Picture& a, const Picture& b) {
    return std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.pitch()) * a.height()) == 0;
}
}  // namespace

// Painting skips the samples of blocks and pixels wholly inside or outside a shape; the picture
// must be the one sampling every pixel gives, to the byte, whatever the shape.
TEST(UiPainterTest, BoxAnswersPaintWhatSamplingEveryPixelPaints) {
    struct Case {
        const char* name;
        P::Shape shape;
    } cases[] = {
        {"circle", P::Circle(30.3f, 22.7f, 17.2f)},
        {"circle smaller than a pixel", P::Circle(10.6f, 10.4f, 0.3f)},
        {"circle over the edge", P::Circle(-4, 50, 20)},
        {"thin ring", P::Ring(30, 24, 14, 14.6f)},
        {"ring", P::Ring(31, 23, 6, 19)},
        {"square corners", P::RoundRect(3.5f, 4.25f, 40.1f, 20.6f, 0)},
        {"round rect", P::RoundRect(2, 3, 55, 40, 12)},
        {"capsule", P::RoundRect(8, 10, 44, 9, 30)},
        {"concave polygon", P::Polygon({{2, 2}, {58, 6}, {30, 20}, {56, 44}, {4, 40}, {20, 22}})},
        {"crossing polygon", P::Polygon({{5, 5}, {55, 40}, {55, 5}, {5, 40}})},
        {"flat polygon", P::Polygon({{5, 20}, {50, 20}, {30, 20}})},
        {"star", P::Star(30, 24, 22, 9, 5)},
        {"union", P::Union(P::Circle(20, 20, 12), P::RoundRect(24, 8, 30, 30, 6))},
        {"minus", P::Minus(P::RoundRect(4, 4, 52, 38, 10), P::Circle(30, 23, 11))},
        {"intersect", P::Intersect(P::Ring(30, 23, 8, 22), P::Polygon({{0, 0}, {61, 0}, {61, 23}, {0, 23}}))},
        {"grown star", P::Grow(P::Star(30, 24, 16, 7, 5), 4)},
        {"grown minus", P::Grow(P::Minus(P::Circle(30, 24, 15), P::Circle(30, 24, 8)), 2.5f)},
        {"a callable inside shapes",
         P::Intersect(P::Circle(30, 24, 20), [](float x, float y) { return static_cast<int>(x + y) % 7 < 3; })},
    };
    for (const Case& c : cases) {
        Picture fast(61, 47), sampled(61, 47);  // not whole blocks
        fast.Fill({0.1f, 0.2f, 0.3f, 0.5f});
        sampled.Fill({0.1f, 0.2f, 0.3f, 0.5f});
        P::Fill(fast, c.shape, {0.9f, 0.4f, 0.2f, 0.8f});
        P::Fill(sampled, SampledOnly(c.shape), {0.9f, 0.4f, 0.2f, 0.8f});
        EXPECT_TRUE(SamePixels(fast, sampled)) << c.name;
        // A gradient over a box that does not start on a pixel.
        const UiRect box{3.5f, 2.25f, 50.5f, 40.5f};
        P::FillVertical(fast, c.shape, {1, 1, 1, 1}, {0, 0, 1, 0.6f}, box);
        P::FillVertical(sampled, SampledOnly(c.shape), {1, 1, 1, 1}, {0, 0, 1, 0.6f}, box);
        EXPECT_TRUE(SamePixels(fast, sampled)) << c.name << " (gradient)";
    }
}
