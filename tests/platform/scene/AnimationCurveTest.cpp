/*
 * Evaluates curves at and between their keys, past both ends and with no keys at all, against
 * values worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/scene/AnimationCurve.h"

TEST(AnimationCurveTest, HermiteSegmentsHitKeysAndFollowTangents) {
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 3.0f);

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3

    // A dip: down to -1 in the middle, flat there, back to 0.
    AnimationCurve dip{{0, 0, 0, -4}, {0.5f, -1, 0, 0}, {1, 0, 4, 0}};
    EXPECT_FLOAT_EQ(dip.Evaluate(0.5f), -1.0f);
    EXPECT_FLOAT_EQ(dip.Evaluate(1.0f), 0.0f);
    // At 0.1 the first segment is at s = 0.2: the start tangent adds -0.256 and the end value
    // -0.104, giving -0.36. Without the tangent this would fail.
    EXPECT_LT(dip.Evaluate(0.1f), -0.3f);
}

TEST(AnimationCurveTest, EndValuesHoldOutsideTheKeys) {
    AnimationCurve c{{0.2f, 3, 1, 1}, {0.8f, 5, 1, 1}};
    EXPECT_EQ(c.Evaluate(-1), 3);
    EXPECT_EQ(c.Evaluate(2), 5);
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
    // Keys added out of order are sorted.
    AnimationCurve d;
    d.AddKey({1, 10, 0, 0});
    d.AddKey({0, 0, 0, 0});
    EXPECT_EQ(d.Evaluate(1), 10);
    EXPECT_EQ(d.Evaluate(0), 0);
}
