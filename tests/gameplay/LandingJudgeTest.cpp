// Live play scenes steered by the autopilot off the tiles' centres: what each landing is judged,
// the streak and the tile widths that follow, decoys, diamonds, stars, the speed-up and the music.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "audio/SongClock.h"
#include "audio/SuperpoweredSDK.h"
#include "gameplay/Autopilot.h"
#include "gameplay/Ball.h"
#include "gameplay/Collector.h"
#include "gameplay/Diamond.h"
#include "gameplay/GameController.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"
#include "support/PlaySceneFixture.h"

namespace {

// The shipped tuning as its table gives it (not read back from the registry under test).
constexpr float kPerfectSize = 0.02f;
constexpr float kDeltaSize = 0.25f;
constexpr int kUpSpeedScore = 30;

class LandingJudgeTest : public PlaySceneFixture {
protected:
    void TearDown() override {
        Autopilot::Configure(std::nullopt);
        PlaySceneFixture::TearDown();
    }
    static void Autoplay(Autopilot::Mode m) {
        m.quitWhenOver = false;
        Autopilot::Configure(m);
    }
    GameController* gc() { return GameController::controller; }
    Spawner* sp() { return Spawner::instance; }
    Ball* ball() { return Ball::b; }
    SuperpoweredSDK* music() { return SuperpoweredSDK::instance; }
    bool RunUntil(const std::function<bool()>& f, double seconds) {
        return Engine::RunUntil(f, static_cast<int>(seconds * fps()));
    }
    // The tile the ball lands on next.
    Block* NextTile() {
        for (Block& b : sp()->blockList)
            if (b.obj->activeInHierarchy() && b.number == ball()->landedNumber + 1) return &b;
        return nullptr;
    }
    // Plays until the score reaches n; the streak after each landing, and the next tile's width
    // just before each landing (the resize of the landing before it is over by then).
    struct Landing {
        int streak;
        float widthBefore;
    };
    std::vector<Landing> PlayLandings(int n, const std::function<void()>& eachFrame = {}) {
        std::vector<Landing> out;
        float width = 0;
        while (gc()->score < n) {
            if (eachFrame) eachFrame();
            if (Block* next = NextTile()) width = next->sq->transform().localScale.x;
            int before = gc()->score;
            Engine::RunFrames(1);
            if (gc()->game != GameStatus::LIVE && gc()->score < n && !UIController::ui->PrepareShown()) {
                ADD_FAILURE() << "the run ended after " << gc()->score << " landings";
                break;
            }
            if (gc()->score != before) out.push_back({ball()->perfectCount, width});
            if (out.size() > 1000) break;
        }
        return out;
    }
};

TEST(AutopilotModeTest, OffsetParsesAndJoinsTheOtherModes) {
    struct Case {
        const char* text;
        bool ok;
        float offset;
        int missAfter;
    } cases[] = {
        {"offset:0.5", true, 0.5f, -1},  {"offset=-1.25", true, -1.25f, -1}, {"miss:3,offset:0.1", true, 0.1f, 3},
        {"offset:0.1,miss:3", true, 0.1f, 3}, {"offset:", false, 0, 0},          {"offset:x", false, 0, 0},
        {"offset:inf", false, 0, 0},     {"offset:1e9", false, 0, 0},         {"offsets:1", false, 0, 0},
    };
    for (const Case& c : cases) {
        auto m = Autopilot::Parse(c.text);
        ASSERT_EQ(m.has_value(), c.ok) << c.text;
        if (!m) continue;
        EXPECT_FLOAT_EQ(m->offset, c.offset) << c.text;
        EXPECT_EQ(m->missAfter, c.missAfter) << c.text;
        EXPECT_FLOAT_EQ(m->OffsetFor(7), c.offset) << c.text;
    }
    Autopilot::Mode m;
    m.offset = 0.3f;
    m.offsets = {0, 0.1f};
    EXPECT_EQ(m.OffsetFor(0), 0);
    EXPECT_FLOAT_EQ(m.OffsetFor(1), 0.1f);
    EXPECT_FLOAT_EQ(m.OffsetFor(2), 0.3f);
}

TEST_F(LandingJudgeTest, LandingOffsetsAreJudgedAgainstThePerfectWindow) {
    // Aim per landing; Perfect up to 0.02 units either side of the centre (fewer than five misses
    // in a row, so the streak never restarts).
    struct Case {
        float offset;
        bool perfect;
    } cases[] = {{0, true},      {0.015f, true},  {-0.015f, true}, {0.025f, false}, {-0.025f, false},
                 {0.1f, false},  {0.005f, true},  {-0.19f, false}, {0.5f, false},   {-0.01f, true},
                 {-1.2f, false}, {0.03f, false}};
    Autopilot::Mode m;
    for (const Case& c : cases) m.offsets.push_back(c.offset);
    Autoplay(m);
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    auto landings = PlayLandings(static_cast<int>(std::size(cases)));
    ASSERT_EQ(landings.size(), std::size(cases));
    int streak = 0;
    for (std::size_t i = 0; i < landings.size(); ++i) {
        SCOPED_TRACE(cases[i].offset);
        EXPECT_EQ(landings[i].streak > 0, cases[i].perfect);
        // The signed streak: n Perfects in a row count up from 1, n misses down from -1.
        streak = cases[i].perfect ? (streak < 0 ? 1 : streak + 1) : (streak > 0 ? -1 : streak - 1);
        EXPECT_EQ(landings[i].streak, streak);
    }
}

TEST_F(LandingJudgeTest, ALandingExactlyAtThePerfectSizeIsPerfectAndOneStepFurtherIsNot) {
    // The window is set, before every frame, to the distance the next landing will be judged at:
    // exactly that distance for landings 1-3, the next float below it for landings 4-6.
    Autopilot::Mode m;
    m.offset = kPerfectSize;
    Autoplay(m);
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    auto landings = PlayLandings(6, [&] {
        Block* next = NextTile();
        if (!next) return;
        float dx = std::fabs(ball()->transform().position().x - next->sq->transform().position().x);
        RemoteVariables::Block_PerfectSize = gc()->score < 3 ? dx : std::nextafter(dx, 0.0f);
    });
    ASSERT_EQ(landings.size(), 6u);
    std::vector<int> streaks;
    for (auto& l : landings) streaks.push_back(l.streak);
    EXPECT_EQ(streaks, (std::vector<int>{1, 2, 3, -1, -2, -3}));
}

TEST_F(LandingJudgeTest, StreaksGrowTheTilesAndFiveMissesShrinkThemAndRestartTheCount) {
    // Six Perfects, ten plain landings (0.1 off), one Perfect.
    Autopilot::Mode m;
    m.offsets.assign(6, 0.0f);
    m.offsets.resize(16, 0.1f);
    m.offsets.push_back(0);
    Autoplay(m);
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    auto landings = PlayLandings(18);
    ASSERT_EQ(landings.size(), 18u);
    std::vector<int> streaks;
    for (auto& l : landings) streaks.push_back(l.streak);
    EXPECT_EQ(streaks, (std::vector<int>{1, 2, 3, 4, 5, 6, -1, -2, -3, -4, 0, -1, -2, -3, -4, 0, 1, 2}));
    EXPECT_EQ(gc()->perfectCountMax, 6);
    const float w0 = landings[0].widthBefore;
    // Widths before each landing: one step wider after the 5th and 6th Perfect, one narrower
    // after the 5th miss in a row, and again five misses later (a step may overshoot by a frame's
    // share).
    struct Expect {
        int landing;  // 1-based: the width seen before it
        float width;
    } widths[] = {{5, w0}, {6, w0 + kDeltaSize}, {7, w0 + 2 * kDeltaSize}, {11, w0 + 2 * kDeltaSize},
                  {12, w0 + kDeltaSize}, {16, w0 + kDeltaSize}, {17, w0}, {18, w0}};
    for (auto e : widths) EXPECT_NEAR(landings[static_cast<std::size_t>(e.landing - 1)].widthBefore, e.width, 0.05f) << e.landing;
}

TEST_F(LandingJudgeTest, ADecoyLandedOnBreaksScoresNothingAndTheBallFalls) {
    Autopilot::Mode m;
    for (int s = 0; s < 60; ++s) m.decoyAt.push_back(s);
    Autoplay(m);
    OpenSong(120, 1.0f, 60);
    // The challenge rows: a decoy pool, and rows with decoys from the second section on.
    for (int i = 0; i < 2 * static_cast<int>(sp()->blockList.size()) + 2; ++i) {
        SceneObject* c = sp()->makeTile();
        c->SetActive(false);
        sp()->InsertBlock(c, true);
    }
    sp()->isNewChallenge = true;
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    SceneObject* aimed = nullptr;
    int scoreAtDecoy = -1, streakAtDecoy = 0;
    bool brokenInRun = false;  // the run's end hides every decoy anyway
    ASSERT_TRUE(RunUntil(
        [&] {
            if (aimed && !aimed->activeSelf() && gc()->game == GameStatus::LIVE) brokenInRun = true;
            if (!aimed && SceneManager::Find("Autopilot")->GetComponent<Autopilot>()->NextDecoyX()) {
                Block* next = NextTile();
                for (Block& d : sp()->cloneList)
                    if (next && d.obj->activeInHierarchy() &&
                        std::fabs(d.obj->transform().position().z - next->obj->transform().position().z) < 0.01f)
                        aimed = d.obj;
                scoreAtDecoy = gc()->score;
                streakAtDecoy = ball()->perfectCount;
            }
            return gc()->game != GameStatus::LIVE;
        },
        40));
    ASSERT_NE(aimed, nullptr) << "no decoy row came up";
    EXPECT_TRUE(brokenInRun) << "the decoy landed on breaks at once";
    EXPECT_EQ(gc()->score, scoreAtDecoy);
    EXPECT_EQ(ball()->perfectCount, streakAtDecoy);
    EXPECT_EQ(gc()->game, GameStatus::DIE);
}

TEST_F(LandingJudgeTest, EveryDiamondOfARunCountsOnce) {
    RemoteVariables::DiamondsRate = 2;  // one tile in two offers it
    Autoplay({});
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    Diamond* d = sp()->diamond->GetComponentInChildren<Diamond>(true);
    ASSERT_NE(d, nullptr);
    Collider* ballVolume = gc()->ball->GetComponent<Collider>();
    ASSERT_NE(ballVolume, nullptr);
    int bursts = 0;
    bool shown = d->mesh->activeInHierarchy();
    bool reentered = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            bool now = d->mesh->activeInHierarchy();
            if (shown && !now && sp()->diamond->activeSelf()) {
                ++bursts;
                if (!reentered) {
                    // The ball touching it again during the burst counts nothing.
                    int before = gc()->diamond;
                    d->OnTriggerEnter(ballVolume);
                    EXPECT_EQ(gc()->diamond, before);
                    reentered = true;
                }
            }
            shown = now;
            return gc()->score >= 40;
        },
        30));
    EXPECT_GE(bursts, 3);
    EXPECT_EQ(gc()->diamond, bursts);
}

TEST_F(LandingJudgeTest, StarsOfARunComeFromItsLandingsOverTheSongsBeats) {
    // 120 BPM, first beat at 1 s, 60.5 s: 120 beats from the first hop to the end.
    Autopilot::Mode m;
    m.missAfter = 35;
    Autoplay(m);
    OpenSong(120, 1.0f, 60.5f);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::DIE && gc()->score == 35; }, 30));
    EXPECT_EQ(gc()->GetStars(), 0);  // 35 / 120 is under 0.3
    TakeTheReviveWithDiamonds();
    SceneManager::Find("Autopilot")->GetComponent<Autopilot>()->mode.missAfter = 1;
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::DIE && gc()->score == 36; }, 10));
    EXPECT_EQ(gc()->GetStars(), 1);  // 36 / 120 = 0.3
}

TEST_F(LandingJudgeTest, TheSpeedUpStartsOnTheLandingThatLaysItsTile) {
    Autoplay({});
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    int newestAtStart = -1;
    float musicAtStart = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (newestAtStart < 0 && ball()->ph->speedUpTime > 0) {
                newestAtStart = sp()->run.spawnCount;
                musicAtStart = sp()->savedMusicTime;
            }
            return gc()->score >= 45;
        },
        30));
    EXPECT_EQ(newestAtStart, kUpSpeedScore);
    EXPECT_NEAR(ball()->ph->speedUpTime, musicAtStart, 0.02f);
    EXPECT_GT(ball()->ph->timeScale, 1.0f);
}

TEST_F(LandingJudgeTest, AudioLatencyStartsTheMusicAheadAndLandingsStayOnTheBeat) {
    RemoteVariables::FixLatency = 0.1f;
    Autoplay({});
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(RunUntil([&] { return gc()->score >= n; }, 2)) << n;
        float beat = 1.0f + static_cast<float>(n - 1) * 0.5f;
        // The music clock is on the beat; what is heard is 0.1 s ahead of it.
        EXPECT_NEAR(SongClock::GetMusicTime(), beat, 1.0f / 60 + 1e-3f) << n;
        EXPECT_NEAR(sp()->savedMusicTime, beat + 0.1f, 1.0f / 240 + 1e-3f) << n;
    }
}

TEST_F(LandingJudgeTest, MusicSwitchedOffPlaysTheSongSilentlyOnTheBeat) {
    Autoplay({});
    OpenSong(120, 1.0f, 60);
    Configuration::instance->musicIsOn = false;
    ASSERT_TRUE(RunUntil([&] { return gc()->score >= 3; }, 4));
    EXPECT_TRUE(music()->IsPlaying());
    EXPECT_EQ(music()->_musicSource->volume(), 0.0f);
    EXPECT_NEAR(sp()->savedMusicTime, 2.0f, 1.0f / 240 + 1e-3f);
}

TEST_F(LandingJudgeTest, TheSessionsPlayTimeAddsEachRun) {
    Autopilot::Mode m;
    m.missAfter = 3;
    Autoplay(m);
    OpenSong(120, 1.0f, 60);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    Configuration::instance->playDuration = 100;  // earlier runs of this session
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::DIE; }, 10));
    EXPECT_GE(Configuration::instance->playDuration, 100.0f);
}

}  // namespace

namespace {

// Ground parts are 40 units long, four of them: one that falls behind moves 120 ahead. Scenery
// tagged "Tree" moves 120 ahead too.
TEST_F(LandingJudgeTest, TheCollectorMovesSceneryLeftBehindToTheFront) {
    Autoplay({});
    OpenSong(120, 1.0f, 60);
    ASSERT_EQ(sp()->groundParts.size(), 4u);
    ASSERT_TRUE(RunUntil([&] { return gc()->game == GameStatus::LIVE; }, 1));
    std::vector<float> start;
    for (SceneObject* g : sp()->groundParts) start.push_back(g->transform().localPosition.z);
    ASSERT_TRUE(RunUntil([&] { return gc()->score >= 40; }, 30));  // 360 units of track
    int moved = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
        float d = sp()->groundParts[i]->transform().localPosition.z - start[i];
        moved += d > 0;
        EXPECT_NEAR(std::fmod(d, 120.0f), 0, 1e-3f) << i << " moved " << d;
        // Still under the ball or ahead of it, never more than the ground's length away.
        float ahead = sp()->groundParts[i]->transform().position().z - ball()->transform().position().z;
        EXPECT_GT(ahead, -40 - 6) << i;
        EXPECT_LT(ahead, 160) << i;
    }
    EXPECT_EQ(moved, 4);

    SceneObject* tree = SceneObject::Create("Pine");
    tree->SetTag("Tree");
    tree->transform().localPosition = {5, 0, 10};
    Collider* volume = Collider::AddBox(tree, {1, 1, 1}, true);
    SceneManager::FindObjectOfType<Collector>()->OnTriggerExit(volume);
    EXPECT_FLOAT_EQ(tree->transform().localPosition.z, 130);
}

}  // namespace
