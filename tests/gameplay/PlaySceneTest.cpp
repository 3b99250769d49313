#include <gtest/gtest.h>

#include <cmath>

#include "audio/SuperpoweredSDK.h"
#include "gameplay/Autopilot.h"
#include "gameplay/Ball.h"
#include "gameplay/DeathTrigger.h"
#include "gameplay/Diamond.h"
#include "gameplay/GameController.h"
#include "gameplay/PlatformJoker.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIController.h"
#include "platform/loop/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiImage.h"
#include "platform/core/Time.h"
#include "support/PlaySceneFixture.h"

namespace {
class PlaySceneTest : public PlaySceneFixture {
protected:
    void TearDown() override {
        Autopilot::Configure(std::nullopt);
        PlaySceneFixture::TearDown();
    }
    static void Autoplay(int missAfter = -1) {
        Autopilot::Mode m;
        m.missAfter = missAfter;
        m.quitWhenOver = false;
        Autopilot::Configure(m);
    }
    GameController* gc() { return GameController::controller; }
    Spawner* sp() { return Spawner::instance; }
    SuperpoweredSDK* music() { return SuperpoweredSDK::instance; }
    bool RunUntil(const std::function<bool()>& f, double seconds) {
        return Engine::RunUntil(f, static_cast<int>(seconds * fps()));
    }
};
}  // namespace

TEST_F(PlaySceneTest, RunStartsOnTheTouchAndEveryLandingIsOnTheBeat) {
    Autoplay();
    OpenSong(120, 1.0f, 60);
    Engine::RunFrames(1);
    ASSERT_TRUE(UIController::ui->PrepareShown());
    // DIE is also the status before a run begins, so on its own it does not mean that a death has
    // happened.
    EXPECT_EQ(gc()->game, GameStatus::DIE);
    EXPECT_EQ(sp()->blockList.size(), 5u);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    EXPECT_EQ(SettingsStore::GetInt("PlayCount", 0), 1);
    float start = static_cast<float>(Time::time);
    // Landing n falls on music clock startTime + (n - 1) beats, within one physics step.
    for (int n = 1; n <= 12; ++n) {
        ASSERT_TRUE(RunUntil([&] { return gc()->score >= n; }, 2)) << n;
        float grid = 1.0f + (n - 1) * 0.5f;
        EXPECT_NEAR(sp()->savedMusicTime, grid, 1.0f / 240 + 1e-4f) << n;
        // The run goes live one beat before the first landing, so landing n comes n beats after
        // the start, while on the music clock it is n - 1 beats after the first beat.
        EXPECT_NEAR(static_cast<float>(Time::time) - start, n * 0.5f, 1.0f / 60 + 1e-4f) << n;
        // Widening begins with the fifth Perfect, so tiles still have width 3 here. Landings 5 to
        // 12 then add eight steps of 0.25, which gives 5.
        if (n == 4) {
            EXPECT_FLOAT_EQ(sp()->blockList[0].sq->transform().localScale.x, 3);
        }
    }
    EXPECT_EQ(gc()->perfectCountMax, 12);
    // Five Perfects in a row and more widen the tiles, a step each time, up to Block_MaxSize.
    EXPECT_NEAR(sp()->blockList[1].sq->transform().localScale.x, 3 + 8 * 0.25f, 0.1f);
}

TEST_F(PlaySceneTest, MissEndsTheRunAndContinueRebuildsAStraightTrackBehindIt) {
    Autoplay(15);
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->score == 15 && gc()->game == GameStatus::DIE; }, 20));
    EXPECT_TRUE(UIController::ui->ContinueShown());  // 15 landings and no continue used yet: the revive offer
    EXPECT_FALSE(UIController::ui->GameOverShown());
    EXPECT_FALSE(sp()->blockList[0].obj->activeSelf());
    int deathCount = sp()->run.spawnCount;
    float saved = sp()->savedMusicTime;
    EXPECT_NEAR(saved, 1.0f + 14 * 0.5f, 1.0f / 240 + 1e-4f);

    TakeTheReviveWithDiamonds();
    EXPECT_EQ(gc()->replayCount, 1);
    EXPECT_EQ(sp()->run.spawnCount, deathCount);  // renumbered from Block_Total back
    int lowest = sp()->blockList[0].number;
    EXPECT_EQ(lowest, deathCount - 5 + 1);
    for (Block& b : sp()->blockList) {
        EXPECT_TRUE(b.obj->activeSelf());
        EXPECT_EQ(b.obj->transform().position().x, 0);
        EXPECT_FALSE(b.pj->isMoving);
        EXPECT_GE(b.number, lowest);
    }
    EXPECT_EQ(gc()->ball->transform().position().z, sp()->blockList[0].obj->transform().position().z);
    ASSERT_TRUE(UIController::ui->PrepareShown());

    // The autopilot plays on; the music resumes where the last hop was launched.
    SceneManager::Find("Autopilot")->GetComponent<Autopilot>()->mode.missAfter = -1;
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    EXPECT_NEAR(music()->GetPosition(), saved, 1.0f / 60 + 1e-3f);
    EXPECT_EQ(SettingsStore::GetInt("PlayCount", 0), 1);  // a continue is not a new run
    ASSERT_TRUE(RunUntil([&] { return gc()->score >= 25; }, 10));
    EXPECT_EQ(gc()->game, GameStatus::LIVE);
    // Landings after the continue stay on the song's beat grid.
    EXPECT_NEAR(std::fmod(sp()->savedMusicTime - 1.0f + 0.25f, 0.5f), 0.25f, 1.0f / 240 + 1e-3f);
}

TEST_F(PlaySceneTest, SongWhoseFirstBeatIsWithinABeatWaitsBeforeStarting) {
    Autoplay();
    OpenSong(120, 0.2f, 30);  // the run starts 0.3 s before the file does
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    EXPECT_FALSE(music()->IsPlaying());
    EXPECT_EQ(music()->GetPosition(), 0);
    // A quarter second is less than the 0.3 s lead, so the song must still be silent.
    Engine::RunFrames(static_cast<int>(0.25 * fps()));
    EXPECT_FALSE(music()->IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return gc()->score >= 1; }, 1));
    EXPECT_TRUE(music()->IsPlaying());
    EXPECT_NEAR(sp()->savedMusicTime, 0.2f, 1.0f / 240 + 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return gc()->score >= 5; }, 3));
    EXPECT_NEAR(sp()->savedMusicTime, 0.2f + 4 * 0.5f, 1.0f / 240 + 1e-4f);
}

TEST_F(PlaySceneTest, SongEndLeadsIntoEndlessModeWithTheSongRestarted) {
    Autoplay();
    RemoteVariables::UpSpeedMax = 1;  // keep the beat length, so the restart is easy to check
    OpenSong(120, 1.0f, 12);
    Log::StartCapture();
    ASSERT_TRUE(RunUntil([&] { return Ball::b->ph->endlessMode == 1; }, 20));
    EXPECT_NE(Log::Captured().find("Velkaron Physics2.SetEndlessMode endlessMode:0"), std::string::npos);
    EXPECT_TRUE(music()->IsPlaying());
    // Restarted one beat before the first beat.
    EXPECT_NEAR(music()->GetPosition(), 0.5f, 0.05f);
    int score = gc()->score;
    ASSERT_TRUE(RunUntil([&] { return gc()->score >= score + 10; }, 8));
    EXPECT_EQ(gc()->game, GameStatus::LIVE);
    // Jump logs under this name when it refuses a hop, so no such entry means the restart kept
    // every hop inside its time window.
    EXPECT_EQ(Log::Captured().find("Physical2.Jump"), std::string::npos) << Log::Captured();
}

TEST_F(PlaySceneTest, WithoutSpeedUpEveryLandingOfTheSongIsOnTheBeatGrid) {
    Autoplay();
    RemoteVariables::UpSpeedMax = 1;
    OpenSong(150, 0.75f, 40);
    double worst = 0;
    int landings = 0;
    int last = 0;
    Engine::RunUntil(
        [&] {
            // Each landing is measured once, when the score changes. Endless mode is left out
            // because the song position starts over there.
            if (gc()->score != last && Ball::b->ph->endlessMode == 0) {
                last = gc()->score;
                worst = std::max(worst, std::fabs(sp()->savedMusicTime - (0.75 + (last - 1) * 0.4)));
                ++landings;
            }
            // The status is not LIVE before the start either, so a death ends the loop only after
            // a first landing.
            return Ball::b->ph->endlessMode > 0 || (gc()->game != GameStatus::LIVE && landings > 0);
        },
        60 * 60);
    EXPECT_EQ(gc()->game, GameStatus::LIVE);
    // From 0.75 s to 40 s there is room for about 98 beats, so 95 leaves a small margin.
    EXPECT_GT(landings, 95);  // 40 s at 0.4 s a beat
    EXPECT_LE(worst, 1.0 / 240 + 1e-4);
}

TEST_F(PlaySceneTest, WithoutTheSongNoRunCanStart) {
    Autoplay();
    Log::StartCapture();
    OpenSong(120, 1.0f, 30, 0, false);  // the file does not exist: the player never gets ready
    Engine::RunFrames(120);
    EXPECT_NE(Log::Captured().find("CANT_LOAD_SONG"), std::string::npos);
    EXPECT_EQ(gc()->game, GameStatus::DIE);
    EXPECT_FALSE(UIController::ui->PrepareShown());
    EXPECT_TRUE(sp()->blockList.empty());
    EXPECT_EQ(gc()->score, 0);
}

// The ball only raises its landing: the session scores and records it, the track answers it with
// the hit (the tiles behind keep the darkened colour up to it), the HUD moves the song bar. A
// subscriber left connected after the scene is gone would be called on a dead component.
TEST_F(PlaySceneTest, OneRaisedLandingReachesTheSessionTheTrackAndTheHud) {
    Autoplay();
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    ASSERT_EQ(gc()->score, 0);  // the first real landing is half a beat away
    EXPECT_EQ(Ball::landed().Count(), 3u);
    int shown = -1;
    auto id = GameController::scoreChanged().Connect([&](int s) { shown = s; });
    UiImage* bar = UIController::ui->roadPercentFill;
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
    Block& tile = sp()->blockList[2];
    const float z = tile.obj->transform().position().z;
    ASSERT_NE(sp()->burnPosition, z);

    Ball::landed().Emit(Ball::Landing{tile, *Ball::b->ph, 0.0f, true, 1, Time::time});
    GameController::scoreChanged().Disconnect(id);
    EXPECT_EQ(gc()->score, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gc()->perfectCountMax, 1);
    EXPECT_EQ(sp()->burnPosition, z);
    EXPECT_GT(bar->fillAmount, 0);

    SceneManager::Reset();
    EXPECT_EQ(Ball::landed().Count(), 0u);
}

// A diamond taken counts once in the session; a death volume's news ends the live run.
TEST_F(PlaySceneTest, TheDiamondAndTheDeathVolumesAreHeardByTheSession) {
    Autoplay();
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    const int before = gc()->diamond;
    Diamond::collected().Emit();
    EXPECT_EQ(gc()->diamond, before + 1);
    DeathTrigger::struck().Emit();
    EXPECT_EQ(gc()->game, GameStatus::P_DIE);
    DeathTrigger::fell().Emit();
    EXPECT_EQ(gc()->game, GameStatus::DIE);
    SceneManager::Reset();
    EXPECT_EQ(Diamond::collected().Count() + DeathTrigger::fell().Count() + DeathTrigger::struck().Count(), 0u);
}
