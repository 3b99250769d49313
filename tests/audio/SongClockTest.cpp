/*
 * Checks that the song clock agrees with the player at the moment it is asked about: without a
 * player, during play, after a pause and inside a physics step. A silent clip put straight into
 * the player's cache takes the place of a loaded song, so no decode has to finish first. Play
 * starts from a known position, frames move it on by a known time, and a trigger callback samples
 * the clock in the middle of a frame.
 */
#include "audio/SongClock.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/SuperpoweredSDK.h"
#include "platform/scene/Lifecycle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "progress/LatencyCalibration.h"
#include "support/AudioTestBase.h"

namespace {

// What the clock says when the ball meets a tile: inside a physics step, at the step's own time.
struct Probe : Component {
    std::vector<double> at;
    std::vector<float> heard;
    void OnTriggerEnter(Collider*) override {
        at.push_back(Time::time);
        heard.push_back(SongClock::Position());
    }
};

class SongClockTest : public AudioTestBase {
protected:
    int fps() const override { return 30; }  // 8 physics steps a frame
    SuperpoweredSDK* player = nullptr;

    void SetUp() override {
        AudioTestBase::SetUp();
        {
            AwakeBatch batch;  // the player finds its output on Awake
            auto* obj = SceneObject::Create("SuperpoweredSDK");
            SceneObject::Create("Music", obj)->AddComponent<AudioSource>(AudioOutput::Line::Music);
            player = obj->AddComponent<SuperpoweredSDK>();
        }
        player->_path = "silence";
        // PlayMusic finds its clip under _path, so the cache key must be the same string.
        player->_dicAudioClipMusic[player->_path] = Level(44100, 44100 * 20, 0);
    }
};

TEST_F(SongClockTest, WithoutAPlayerTheSongStandsAtZero) {
    SceneObject::Destroy(player->gameObject());
    // The frame lets the destruction take effect; the assertion below makes sure the reads really
    // happen without a player.
    Engine::RunFrame();
    ASSERT_EQ(SuperpoweredSDK::instance, nullptr);
    EXPECT_EQ(SongClock::Position(), 0);
    EXPECT_FALSE(SongClock::IsPlaying());
    EXPECT_FALSE(SongClock::IsStopped());
    EXPECT_EQ(SongClock::Length(), 0);
}

TEST_F(SongClockTest, HeardPositionIsTakenAtGameTimeAndStandsStillWhenPaused) {
    player->SetPosition(2.0f);
    player->PlayMusic();
    Engine::RunFrames(15);  // half a second
    const float now = SongClock::Position();
    EXPECT_NEAR(now, 2.5f, 1e-3f);
    EXPECT_NEAR(SongClock::PositionAt(Time::time - 0.25), now - 0.25f, 1e-5f);
    EXPECT_EQ(SongClock::SeekTarget(7.0f), 7.0f) << "outside a physics step the player stands at game time";

    SettingsStore::SetFloat(LatencyCalibration::kKey, 0.04f);
    // No frame has run since `now` was read, so it is still the current position.
    EXPECT_FLOAT_EQ(SongClock::GetMusicTime(), now - LatencyCalibration::Current());

    player->PauseMusic();
    EXPECT_TRUE(SongClock::IsStopped());
    EXPECT_EQ(SongClock::PositionAt(Time::time - 0.25), player->GetPosition()) << "a paused song does not move";
}

TEST_F(SongClockTest, InsideAPhysicsStepTheClockReadsTheStepsTimeNotTheFrames) {
    player->SetPosition(0);
    player->PlayMusic();
    Engine::RunFrames(3);
    auto* ball = SceneObject::Create("Ball");
    Collider::AddSphere(ball, 0.5f, true);
    auto* body = ball->AddComponent<Rigidbody>();
    // Without gravity the velocity stays constant, which makes the step of the contact
    // predictable.
    body->useGravity = false;
    auto* probe = ball->AddComponent<Probe>();
    ball->transform().localPosition = {0, 0, -2};
    auto* tile = SceneObject::Create("Tile");
    Collider::AddBox(tile, {1, 1, 1}, true);
    // The centres start 2 apart and touch at 0.5 + 0.5 = 1, so the ball travels 1 unit at 24 a
    // second: 1/24 s, or 10 steps of 1/240 s.
    body->SetVelocity({0, 0, 24});  // meets the tile in the 10th step, mid-frame
    const double start = Time::time;
    Engine::RunFrames(2);
    ASSERT_EQ(probe->at.size(), 1u);
    // Two frames are 16 steps, so the contact lies 6 steps, 0.025 s, before this time.
    const double frameTime = Time::time;
    ASSERT_LT(probe->at[0], frameTime - 1e-6) << "the contact falls before the frame's end";
    // The song started at 0 with the virtual device in step with game time since.
    EXPECT_NEAR(probe->heard[0], static_cast<float>(player->GetPosition() - (frameTime - probe->at[0])), 1e-5f);
    EXPECT_NEAR(probe->at[0] - start, 10.0 / 240, 1e-6);
}

}  // namespace
