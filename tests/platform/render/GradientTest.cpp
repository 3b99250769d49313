/*
 * Checks colour blending between keys, the values held outside them, and the result without keys.
 */
#include <gtest/gtest.h>

#include "platform/render/Gradient.h"

TEST(GradientTest, BlendsBetweenKeysAndHoldsBeyondThem) {
    // Colour and alpha keys are separate lists: at 0.2 the colour is still pure red while alpha
    // has risen to 0.2.
    Gradient g({{{1, 0, 0}, 0.2f}, {{0, 0, 1}, 0.8f}}, {{0, 0}, {1, 1}});
    struct Case {
        float t;
        Color want;
    } cases[] = {
        {0.0f, {1, 0, 0, 0}}, {0.2f, {1, 0, 0, 0.2f}}, {0.5f, {0.5f, 0, 0.5f, 0.5f}},
        {0.8f, {0, 0, 1, 0.8f}}, {1.0f, {0, 0, 1, 1}}, {2.0f, {0, 0, 1, 1}},
    };
    for (auto& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-5) << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-5) << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-5) << c.t;
    }
    // Without keys the result is opaque white.
    Color none = Gradient().Evaluate(0.3f);
    EXPECT_EQ(none, (Color{1, 1, 1, 1}));
}

TEST(GradientTest, KeysAreSortedWhenSet) {
    Gradient g({{{0, 0, 1}, 1}, {{1, 0, 0}, 0}}, {});
    EXPECT_FLOAT_EQ(g.Evaluate(0).r, 1);
    EXPECT_FLOAT_EQ(g.Evaluate(1).b, 1);
}
