#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "audio/SuperpoweredSDK.h"
#include "content/Item.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameCompletedUI.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIController.h"
#include "platform/core/Input.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/Services.h"
#include "support/PlaySceneFixture.h"

// The play scene's ball (its contact, hop and death volume), track, session and HUD (with its
// screens) reach their services only through the context
// their builder was given; an absent service is one that does nothing.
namespace {
struct HeardSounds : Services::Sound {
    int impactExtend = 0, checkPoint = 0, diamond = 0, die = 0;
    void PlayImpactExtend() override { ++impactExtend; }
    void PlayCheckPoint() override { ++checkPoint; }
    void PlayDiamond() override { ++diamond; }
    void PlayDie() override { ++die; }
};
struct OneSong : Services::PlayerData {
    std::shared_ptr<Item> song;
    int bestStarsSet = -1;
    std::shared_ptr<Item> CurrentSong() const override { return song; }
    void SetBestStars(int stars, const std::string&) override { bestStarsSet = stars; }
};
struct SongReports : Services::Analytics {
    std::vector<std::string> seen;
    void Song(SONG_STATUS st, const Item& s, float, int, SONG_PLAY_COST) override {
        seen.push_back(std::string(ToName(st)) + " " + s.path);
    }
    void Tutorial(const std::string& name, float, int, int, int, int) override { seen.push_back("tutorial " + name); }
};

class PlaySceneServicesTest : public PlaySceneFixture {
protected:
    void TearDown() override {
        Autopilot::Configure(std::nullopt);
        PlaySceneFixture::TearDown();
    }
};
}  // namespace

TEST_F(PlaySceneServicesTest, WithEveryServiceOffThePlaySceneBuildsAndWaitsForASongItCannotHave) {
    // No singleton at all: only the null forms answer.
    ASSERT_EQ(CoreData::instance, nullptr);
    ASSERT_EQ(SuperpoweredSDK::instance, nullptr);
    RegisterThemeScenes(Services::Null());
    SceneManager::LoadSceneNow("Theme0");
    Engine::RunFrames(30);
    Input::InjectPress(100, 100);
    Input::InjectRelease();
    Engine::RunFrames(30);
    GameController* gc = GameController::controller;
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->game, GameStatus::DIE);  // no song player: the touch starts nothing
    EXPECT_FALSE(Spawner::instance->ready);
    EXPECT_TRUE(Spawner::instance->blockList.empty());
    EXPECT_FALSE(UIController::ui->PrepareShown());
}

TEST_F(PlaySceneServicesTest, ARunFollowsItsContextWhereTheSingletonsSayOtherwise) {
    // The context: off but for the game's song player, one song at another tempo than the player
    // data's, and the sounds and reports it hears. The singletons stand by with other answers.
    HeardSounds sounds;
    OneSong player;
    SongReports reports;
    Services s;
    s.music = GameServices().music;
    s.player = &player;
    s.sound = &sounds;
    s.analytics = &reports;
    context = &s;
    player.song = std::make_shared<Item>("/songs/test.mp3", "Test", 150, 1.0f, 0, "OPEN", 1);
    Autopilot::Mode m;
    m.missAfter = 15;
    m.quitWhenOver = false;
    Autopilot::Configure(m);
    {
        AwakeBatch batch;
        SceneObject::Create("Configuration")->AddComponent<Configuration>();
    }
    Configuration::instance->isDebug = true;     // would skip the revive offer
    Configuration::instance->isTutorial = true;  // would report the tutorial
    OpenSong(120, 1.0f, 60);                     // the player data's current song: tempo 120

    Spawner* sp = Spawner::instance;
    GameController* gc = GameController::controller;
    ASSERT_TRUE(sp->ready);
    EXPECT_FLOAT_EQ(sp->bmp, 150);  // the context's song
    EXPECT_FLOAT_EQ(sp->jumpTime, 0.4f);
    ASSERT_TRUE(Engine::RunUntil([&] { return gc->score == 15 && gc->game == GameStatus::DIE; }, 20 * fps()));
    // Five Perfects and on: the track's widening sound, on the context's sound, every landing.
    EXPECT_EQ(sounds.impactExtend, 11);
    EXPECT_EQ(sounds.die, 1);  // the fall into the death volume
    EXPECT_EQ(reports.seen, std::vector<std::string>{"song_start /songs/test.mp3"});
    EXPECT_TRUE(UIController::ui->ContinueShown());  // not a debug build: the revive is offered
    EXPECT_FALSE(UIController::ui->GameOverShown());

    // Declined: the results keep the best on the context's player data and report there; no
    // ads, catalogue board or sharing in the context, so none is offered.
    UIController::ui->CancelContinueIfShown();
    Engine::RunFrames(5);
    ASSERT_TRUE(UIController::ui->GameOverShown());
    EXPECT_EQ(player.bestStarsSet, gc->GetStars());
    EXPECT_EQ(reports.seen, (std::vector<std::string>{"song_start /songs/test.mp3", "song_result /songs/test.mp3",
                                                      "song_fail /songs/test.mp3"}));
    auto* results = UIController::ui->gameover->GetComponent<GameCompletedUI>();
    EXPECT_FALSE(results->x2Diamond->activeSelf());
    EXPECT_FALSE(results->rankButton->activeSelf());
    EXPECT_FALSE(results->shareButton->activeSelf());
}
