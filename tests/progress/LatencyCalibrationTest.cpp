/*
 * Checks the path from a tap to a saved audio correction: Offset measures the distance to the
 * nearest click, Compute condenses many offsets into one value or refuses, and Save, Current and
 * Clear manage the stored result. Times are in seconds.
 */
#include "progress/LatencyCalibration.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "content/RemoteVariables.h"
#include "platform/store/SettingsStore.h"
#include "support/EngineTestBase.h"

namespace {

TEST(LatencyCalibrationOffset, WrapsToTheNearestClick) {
    struct Case {
        double heard, expected;
    } cases[] = {{0.030, 0.030}, {0.590, -0.010}, {0.300, 0.300}, {0.301, -0.299}, {1.230, 0.030}, {-0.02, -0.02}};
    // Clicks are 0.6 s apart, so results lie within half of that: 0.590 is 0.010 before the next
    // click, and 1.230 is 0.030 after the second. Exactly 0.300 stays positive, while 0.301 wraps
    // to -0.299.
    for (const Case& c : cases) EXPECT_NEAR(LatencyCalibration::Offset(c.heard, 0.6), c.expected, 1e-9) << c.heard;
}

TEST(LatencyCalibrationCompute, MedianOfSteadyTapsWithOutliersDropped) {
    std::vector<double> taps;
    for (int i = 0; i < 14; ++i) taps.push_back(0.045 + (i % 2 ? 1 : -1) * 0.003 * (i / 2));  // 45 ms, spread 0-18 ms
    taps.push_back(0.25);   // a slip
    taps.push_back(-0.20);  // a guess
    auto r = LatencyCalibration::Compute(taps);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.good, 14);
    EXPECT_EQ(r.taps, 16);
    EXPECT_NEAR(r.seconds, 0.045, 0.002);
    // 45 ms from the centre of 0.045, so one good tap fewer.
    taps[0] = 0.09;  // beyond 40 ms of the centre: dropped too
    EXPECT_EQ(LatencyCalibration::Compute(taps).good, 13);
}

TEST(LatencyCalibrationCompute, RefusesScatteredOrTooFewSteadyTaps) {
    // The fixed seed gives the same scattered taps on every run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> anywhere(-0.3, 0.3);
    std::vector<double> scattered;
    for (int i = 0; i < 16; ++i) scattered.push_back(anywhere(rng));
    auto r = LatencyCalibration::Compute(scattered);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(r.good, LatencyCalibration::kMinGood);

    std::vector<double> few(7, 0.02);  // steady but only seven
    EXPECT_FALSE(LatencyCalibration::Compute(few).ok);
    // The eighth steady tap is what turns the refusal into a result.
    few.push_back(0.021);
    EXPECT_TRUE(LatencyCalibration::Compute(few).ok);
    EXPECT_FALSE(LatencyCalibration::Compute({}).ok);
}

class LatencyCalibrationStore : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        RemoteVariables::FixLatency = 0.012f;
    }
    void TearDown() override {
        // The remote values are shared by the whole process, so the changed one would reach later
        // tests.
        RemoteVariables::ResetValues();
        EngineTestBase::TearDown();
    }
};

TEST_F(LatencyCalibrationStore, SavedCorrectionReplacesFixLatencyUntilReset) {
    EXPECT_FALSE(LatencyCalibration::Saved());
    EXPECT_FLOAT_EQ(LatencyCalibration::Current(), 0.012f);
    LatencyCalibration::Save(0.037f);
    EXPECT_FLOAT_EQ(LatencyCalibration::Current(), 0.037f);
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat(LatencyCalibration::kKey, 0), 0.037f);
    LatencyCalibration::Clear();
    EXPECT_FALSE(SettingsStore::HasKey(LatencyCalibration::kKey));
    EXPECT_FLOAT_EQ(LatencyCalibration::Current(), 0.012f);
}
}  // namespace
