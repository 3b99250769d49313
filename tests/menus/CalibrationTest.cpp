#include "menus/Calibration.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/audio/AudioOutput.h"
#include "platform/scene/SceneObject.h"
#include "progress/LatencyCalibration.h"
#include "support/AudioTestBase.h"

namespace {

// The screen with its click on the virtual device, taps scripted at known moments around the
// clicks as heard (key presses with their own moments, between frames).
class CalibrationTest : public AudioTestBase {
protected:
    Calibration* Open() {
        auto* c = SceneObject::Create("Calibration")->AddComponent<Calibration>();
        Engine::RunFrames(1);
        return c;
    }
    // Taps at each click's moment plus offsets[k], until the screen has its taps.
    void TapAlong(Calibration* c, const std::vector<double>& offsets) {
        // The moment the click loop's start was heard: the virtual device plays what it mixes.
        const double base = Time::unscaledTime - AudioOutput::Preview().time();
        int k = 1;
        for (int frame = 0; frame < 60 * 30 && c->running(); ++frame) {
            if (k > static_cast<int>(offsets.size())) break;
            double at = base + k * Calibration::kPeriod + offsets[k - 1];
            if (at <= Time::unscaledTime) {
                Input::InjectKey(at);
                ++k;
            }
            Engine::RunFrames(1);
        }
    }
};

TEST_F(CalibrationTest, TapsAtAKnownOffsetGiveThatOffsetAndSaveIt) {
    Calibration* c = Open();
    ASSERT_TRUE(c->running());
    ASSERT_TRUE(AudioOutput::Preview().isPlaying());
    EXPECT_TRUE(Input::FinePumping()) << "taps taken in only once a frame come up to a frame late";
    std::mt19937 rng(3);
    std::normal_distribution<double> jitter(0, 0.006);
    std::vector<double> offsets;
    for (int k = 0; k < 20; ++k) offsets.push_back(k == 4 ? 0.2 : 0.038 + jitter(rng));  // one slip
    TapAlong(c, offsets);
    ASSERT_TRUE(c->result());
    EXPECT_EQ(static_cast<int>(c->offsets().size()), LatencyCalibration::kTaps);
    EXPECT_TRUE(c->result()->ok);
    EXPECT_EQ(c->result()->good, LatencyCalibration::kTaps - 1);
    EXPECT_NEAR(c->result()->seconds, 0.038, 0.002);
    EXPECT_FALSE(AudioOutput::Preview().isPlaying());  // the click stops with the result
    EXPECT_FALSE(Input::FinePumping());

    c->Save();
    ASSERT_TRUE(LatencyCalibration::Saved());
    EXPECT_NEAR(*LatencyCalibration::Saved(), 0.038, 0.002);
    c->Reset();
    EXPECT_FALSE(LatencyCalibration::Saved());
}

TEST_F(CalibrationTest, ScatteredTapsAreRefusedAndNothingIsSaved) {
    Calibration* c = Open();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> anywhere(-0.28, 0.28);
    std::vector<double> offsets;
    for (int k = 0; k < 20; ++k) offsets.push_back(anywhere(rng));
    TapAlong(c, offsets);
    ASSERT_TRUE(c->result());
    EXPECT_FALSE(c->result()->ok);
    c->Save();
    EXPECT_FALSE(LatencyCalibration::Saved());
    c->Retry();  // a fresh session with the click going again
    EXPECT_TRUE(c->running());
    EXPECT_TRUE(c->offsets().empty());
    EXPECT_TRUE(AudioOutput::Preview().isPlaying());
}
}  // namespace
