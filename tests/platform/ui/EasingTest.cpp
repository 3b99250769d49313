/*
 * Samples each easing curve at points with easily derived values, then checks that every curve
 * gives exactly 0 and 1 at and beyond its ends.
 */
#include <gtest/gtest.h>

#include "platform/ui/Easing.h"

namespace {

TEST(EasingTest, CurvesAtSamplePoints) {
    // SmoothStep values follow t * t * (3 - 2t), so 0.25 gives 0.0625 * 2.5 = 0.15625. EaseOutExpo
    // follows 1 - 2^(-10t), so 0.5 gives 1 - 1/32 = 0.96875.
    struct Case {
        EaseType type;
        float t, expected;
    } cases[] = {
        {EaseType::Linear, 0.25f, 0.25f},        {EaseType::Linear, 0.5f, 0.5f},
        {EaseType::SmoothStep, 0.25f, 0.15625f}, {EaseType::SmoothStep, 0.5f, 0.5f},
        {EaseType::SmoothStep, 0.75f, 0.84375f}, {EaseType::EaseOutExpo, 0.1f, 0.5f},
        {EaseType::EaseOutExpo, 0.5f, 0.96875f}, {EaseType::EaseInExpo, 0.5f, 0.03125f},
        {EaseType::EaseInExpo, 0.9f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Easing::Evaluate(c.type, c.t), c.expected, 1e-5) << int(c.type) << " " << c.t;
    for (EaseType e : {EaseType::Linear, EaseType::SmoothStep, EaseType::EaseOutExpo, EaseType::EaseInExpo}) {
        EXPECT_EQ(Easing::Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1), 1.0f);
        EXPECT_EQ(Easing::Evaluate(e, -1), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 2), 1.0f);
    }
}

}  // namespace
