/*
 * Draws shapes, gradients and noise, then samples pixels with Get against loose bounds, so small
 * changes in smoothing still pass; only the noise test compares whole buffers.
 */
#include "platform/render/TextureGenerator.h"

#include <gtest/gtest.h>

TEST(TextureGeneratorTest, SoftCircleIsOpaqueInsideAndClearOutside) {
    auto p = TextureGenerator::SoftCircle(64, 0.5f);
    EXPECT_GT(p->Get(32, 32).a, 0.99f);
    EXPECT_GT(p->Get(32 + 12, 32).a, 0.99f);  // within the hard part
    // The radius is 32 and the hard part ends at 16, so 28 pixels out is three quarters through
    // the fade.
    EXPECT_LT(p->Get(32 + 28, 32).a, 0.5f);
    EXPECT_FLOAT_EQ(p->Get(0, 0).a, 0);
}

TEST(TextureGeneratorTest, RoundedRectHasClearCornersAndAFilledMiddle) {
    auto p = TextureGenerator::RoundedRect(100, 60, 20, {1, 0, 0, 1}, 4, {0, 0, 1, 1});
    EXPECT_FLOAT_EQ(p->Get(0, 0).a, 0);
    EXPECT_FLOAT_EQ(p->Get(99, 59).a, 0);
    Color mid = p->Get(50, 30);
    EXPECT_GT(mid.r, 0.99f);
    EXPECT_GT(mid.a, 0.99f);
    // Row 1 lies inside the 4 pixel border, and column 50 is clear of the 20 pixel corners.
    Color edge = p->Get(50, 1);  // in the border
    EXPECT_GT(edge.b, 0.9f);
}

TEST(TextureGeneratorTest, LinearGradientRunsAlongItsAngle) {
    Gradient g = Gradient::TwoColors({1, 0, 0, 1}, {0, 0, 1, 1});
    auto down = TextureGenerator::LinearGradient(20, 40, g, 0);
    EXPECT_GT(down->Get(10, 0).r, 0.95f);
    EXPECT_GT(down->Get(10, 39).b, 0.95f);
    // At angle 0 the colour depends on the row alone, so both ends of row 20 match.
    EXPECT_NEAR(down->Get(0, 20).r, down->Get(19, 20).r, 0.01f);
    auto across = TextureGenerator::LinearGradient(40, 20, g, 90);
    EXPECT_GT(across->Get(0, 10).r, 0.95f);
    EXPECT_GT(across->Get(39, 10).b, 0.95f);
}

TEST(TextureGeneratorTest, NoiseIsRepeatableForASeedAndVariesAcrossSeeds) {
    auto a = TextureGenerator::Noise(32, 32, 8, 1, {0, 0, 0, 1}, {1, 1, 1, 1});
    auto b = TextureGenerator::Noise(32, 32, 8, 1, {0, 0, 0, 1}, {1, 1, 1, 1});
    auto c = TextureGenerator::Noise(32, 32, 8, 2, {0, 0, 0, 1}, {1, 1, 1, 1});
    // Reads as much from b and c as a holds, so the three must share one size.
    EXPECT_TRUE(std::equal(a->data(), a->data() + a->pitch() * a->height(), b->data()));
    EXPECT_FALSE(std::equal(a->data(), a->data() + a->pitch() * a->height(), c->data()));
    float lo = 1, hi = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            lo = std::min(lo, a->Get(x, y).r);
            hi = std::max(hi, a->Get(x, y).r);
        }
    EXPECT_GT(hi - lo, 0.2f);  // not flat
}
