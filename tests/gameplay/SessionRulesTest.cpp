/*
 * Exercises the rules of a play session by putting single components on bare scene objects and
 * calling their methods directly, mostly without running the engine. The first group drives
 * GameController through scoring, stopping, broadcasting and steering. The HopWindowTest group
 * moves Time::time by hand to probe which landings Physics2 accepts. The last two tests join the
 * pieces: a real collision that ends a run, and the tutorial's pause on a lifted finger. Tests
 * that reach a UI panel call MakeScreenStubs first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/GameServices.h"
#include "gameplay/Ball.h"
#include "gameplay/GameController.h"
#include "gameplay/Physics2.h"
#include "gameplay/Spawner.h"
#include "gameplay/DeathTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "progress/Configuration.h"
#include "support/GameplayTestBase.h"
#include "support/ScreenStubs.h"

namespace {
class SessionRulesTest : public GameplayTestBase {};

// Writes down the calls it receives in a vector that the test owns and that must outlive it. With
// fail set, gameOver throws only after logging, so the failing subscriber still counts as having
// heard the event.
struct Recorder : GameSubscriber {
    std::vector<const char*>* log;
    bool fail = false;
    explicit Recorder(std::vector<const char*>* l) : log(l) {}
    void gameStart() override { log->push_back("start"); }
    void gameContinue() override { log->push_back("continue"); }
    void gameOver() override {
        log->push_back("over");
        if (fail) throw std::runtime_error("boom");
    }
    void onGame() override {}
    void offGame() override {}
};
}  // namespace

// The cases sit on both sides of each threshold: with 1000 beats the stars come at 300, 600 and
// 1000, and a score beyond the total stays at three.
TEST_F(SessionRulesTest, StarsFollowTheShareOfBeatsLanded) {
    struct Case {
        int score;
        int stars;
    } cases[] = {{0, 0}, {299, 0}, {300, 1}, {599, 1}, {600, 2}, {999, 2}, {1000, 3}, {1500, 3}};
    for (auto c : cases) EXPECT_EQ(GameController::StarsFor(c.score, 1000), c.stars) << c.score;
}

// An offer needs a score above 10 and fewer replays used than ContinueMax. The debug flag
// withdraws it even when both hold, as in the {50, 0, 1, true, false} case.
TEST_F(SessionRulesTest, ContinueIsOfferedFromElevenLandingsWhileContinuesRemain) {
    auto* gc = SceneObject::Create("GC")->AddComponent<GameController>();
    struct Case {
        int score, replay, continueMax;
        bool debug, offer;
    } cases[] = {
        {10, 0, 1, false, false}, {11, 0, 1, false, true}, {11, 1, 1, false, false},
        {50, 1, 2, false, true},  {50, 0, 1, true, false}, {50, 0, 0, false, false},
    };
    auto* cfg = SceneObject::Create("Cfg")->AddComponent<Configuration>();
    gc->services = &GameServices();
    UIController* ui = MakeScreenStubs(gc);
    for (auto c : cases) {
        RemoteVariables::ContinueMax = c.continueMax;
        cfg->isDebug = c.debug;
        // The previous GameStop left the state at DIE, so each case has to go live again.
        gc->game = GameStatus::LIVE;
        gc->score = c.score;
        gc->replayCount = c.replay;
        // Both panels are hidden first, so that whichever is showing afterwards was opened by this
        // GameStop.
        ui->continueui->SetActive(false);
        ui->gameover->SetActive(false);
        gc->GameStop();
        EXPECT_EQ(gc->game, GameStatus::DIE);
        EXPECT_EQ(ui->ContinueShown(), c.offer) << c.score << " " << c.replay;
        EXPECT_EQ(ui->GameOverShown(), !c.offer) << c.score << " " << c.replay;
    }
}

TEST_F(SessionRulesTest, BroadcastsGoInRegistrationOrderAndStopAtAFailure) {
    auto* gc = SceneObject::Create("GC")->AddComponent<GameController>();
    std::vector<const char*> log;
    Recorder a(&log), b(&log), c(&log);
    // The middle subscriber fails, which leaves one on either side of it: the log gets two entries
    // for the over event instead of three.
    b.fail = true;
    gc->addSubscriber(&a);
    gc->addSubscriber(&b);
    gc->addSubscriber(&c);
    gc->callEvent(GameController::eventStart);
    EXPECT_EQ(log.size(), 3u);
    log.clear();
    EXPECT_THROW(gc->callEvent(GameController::eventOver), std::runtime_error);
    EXPECT_EQ(log.size(), 2u);  // c never hears it
}

TEST_F(SessionRulesTest, SteeringClosesAThirdOfTheGapPerFrameAtTempo100) {
    auto* gc = SceneObject::Create("GC")->AddComponent<GameController>();
    auto* sp = SceneObject::Create("Spawner")->AddComponent<Spawner>();
    sp->bmp = 100;
    gc->track = sp;
    SceneObject* ball = SceneObject::Create("Ball");
    gc->ball = ball;
    // The ball starts at x 0, so a third of the gap to 3 puts it at exactly 1 after one call.
    gc->destination = 3;
    gc->GameInput();  // finger up: the ball eases toward the last target
    EXPECT_NEAR(ball->transform().position().x, 1.0f, 1e-6f);
    // A drag across the whole screen moves the target by FingerSpeed.
    gc->pos = {0, 0, 0};
    // With the drag anchored at finger 0 and ball 0, the new target is the dragged share of the
    // screen alone: one full width gives 30.
    gc->centerX = 0;
    Input::InjectPress(0, 0);
    Input::InjectMove(static_cast<float>(Input::ScreenWidth()), 0);
    Input::Pump();
    Input::Pump();
    gc->GameInput();
    EXPECT_NEAR(gc->destination, 30.0f, 1e-4f);
}

// The sign tells the kind of streak and the size its length. A change of kind starts again at 1 or
// -1 instead of counting through zero: a miss after 2 gives -1, and a perfect after -2 gives 1.
TEST_F(SessionRulesTest, StreakCountsUpOnPerfectsAndDownOnMisses) {
    int n = 0;
    std::vector<int> seen;
    for (bool p : {true, true, false, false, true, false}) seen.push_back(n = Ball::NextPerfectCount(n, p));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, -2, 1, -1}));
}

namespace {
// Sets up a ball whose beat clock begins at 10 with half a second per hop, so beats fall at 10.5,
// 11.0, 11.5 and so on. The tests then choose a landing moment by setting Time::time, with no
// frames run in between.
class HopWindowTest : public GameplayTestBase {
protected:
    Physics2* ph = nullptr;
    Rigidbody* rb = nullptr;
    void SetUp() override {
        GameplayTestBase::SetUp();
        auto* sp = SceneObject::Create("Spawner")->AddComponent<Spawner>();
        sp->jumpTime = 0.5f;  // tempo 120
        SceneObject* ball = SceneObject::Create("Ball");
        rb = ball->AddComponent<Rigidbody>();
        ph = ball->AddComponent<Physics2>();
        ph->track = sp;
        ph->SetEnabled(false);
        Time::time = 10;
        ph->SetEnabled(true);  // the clock starts now
    }
};
}  // namespace

TEST_F(HopWindowTest, FirstHopFitsTheBeatExactly) {
    EXPECT_FLOAT_EQ(ph->forwardSpeed, 18.0f);  // 9 units per half second
    ASSERT_TRUE(ph->Jump());
    // A hop of height H lasting T needs gravity 8H/T² and a take-off speed of 4H/T: 8 * 5 / 0.25 =
    // 160 and 4 * 5 / 0.5 = 40.
    EXPECT_FLOAT_EQ(Physics::gravity.y, -160.0f);  // JumpHeight 5, T = 0.5
    EXPECT_FLOAT_EQ(rb->velocity().y, 40.0f);
}

// The length of a hop is the time left until the next beat. Landing at 10.55 leaves 0.45 s to
// 11.0, and landing at 11.125 leaves 0.375 s to 11.5, under the lower limit of 0.5 * 0.8 = 0.4.
TEST_F(HopWindowTest, LateLandingIsShortenedUntilOutsideTheWindow) {
    ASSERT_TRUE(ph->Jump());
    Time::time = 10.55;  // 0.05 s late: T = 0.45
    ASSERT_TRUE(ph->Jump());
    EXPECT_NEAR(rb->velocity().y, 4 * 5 / 0.45f, 1e-3f);
    Log::StartCapture();
    Time::time = 11.125;  // 0.125 s late against the clock: T = 0.375 < 0.4
    EXPECT_FALSE(ph->Jump());
    EXPECT_NE(Log::Captured().find("Velkaron Physical2.Jump (num2 < jumpTimeNow * 0.8f) num2:0.375/"), std::string::npos)
        << Log::Captured();
    EXPECT_NE(Log::Captured().find("/jumpTimeNow * 0.8f:0.4"), std::string::npos);
    // The refused hop is taken back from the clock: an on-time landing next is accepted.
    Time::time = 11.0;
    // The hop aims at 11.5 again, giving T = 0.5. Had the refused hop stayed counted, the aim
    // would be 12.0 and T = 1.0, far over the upper limit.
    EXPECT_TRUE(ph->Jump());
}

TEST_F(HopWindowTest, EarlyLandingBeyondTheWindowIsRefused) {
    ASSERT_TRUE(ph->Jump());
    Log::StartCapture();
    // The second hop aims at 11.0, and 11.0 - 10.375 = 0.625 exceeds 0.5 * 1.2.
    Time::time = 10.375;  // T = 0.625 > 0.6
    EXPECT_FALSE(ph->Jump());
    EXPECT_NE(Log::Captured().find("Velkaron Physical2.Jump (num2 > jumpTimeNow * 1.2f) num2:0.625/"), std::string::npos);
    EXPECT_NE(Log::Captured().find("/jumpTimeNow * 1.2f:0.6"), std::string::npos);
}

// The gain is the time since speedUpTime divided by the whole song length: 1 + 0.2 * (140 - 40) /
// 200 = 1.1. At the end of the song it is therefore 1 + 0.2 * 160 / 200 = 1.16, short of the full
// 1.2.
TEST_F(HopWindowTest, SpeedUpGrowsWithTheSongPosition) {
    RemoteVariables::UpSpeedMax = 1.2f;
    ph->speedUpTime = 40;
    EXPECT_NEAR(ph->TimeScaleAt(140, 200), 1.1f, 1e-5f);
    EXPECT_NEAR(ph->TimeScaleAt(200, 200), 1.16f, 1e-5f);
    EXPECT_NEAR(ph->TimeScaleAt(30, 200), 1.2f, 1e-5f);  // before the start: the full factor
}

TEST_F(SessionRulesTest, SolidDeathObstacleBouncesTheBallAndEndsTheRunTwoSecondsLater) {
    auto* gc = SceneObject::Create("GC")->AddComponent<GameController>();
    MakeScreenStubs(gc);
    SceneObject* ball = SceneObject::Create("Ball");
    ball->SetTag("Ball");
    Collider::AddSphere(ball, 0.5f, false);
    auto* rb = ball->AddComponent<Rigidbody>();
    // Without gravity the ball flies straight along z into the wall.
    rb->useGravity = false;
    ball->transform().localPosition = {0, 0, -2};
    SceneObject* wall = SceneObject::Create("Wall");
    Collider::AddBox(wall, {4, 4, 1}, false);
    wall->AddComponent<DeathTrigger>()->session = gc;
    gc->game = GameStatus::LIVE;
    rb->SetVelocity({0, 0, 10});
    ASSERT_TRUE(Engine::RunUntil([&] { return gc->game == GameStatus::P_DIE; }, 60));
    EXPECT_LT(rb->velocity().z, 0);  // bounced back
    // 114 frames stay just short of the two seconds, and the 12 after them pass it, so the delay
    // is bracketed from both sides.
    Engine::RunFrames(static_cast<int>(1.9 * 60));
    EXPECT_EQ(gc->game, GameStatus::P_DIE);
    Engine::RunFrames(12);
    EXPECT_EQ(gc->game, GameStatus::DIE);
    EXPECT_TRUE(UIController::ui->GameOverShown());  // score 0: straight to the results
}

TEST_F(SessionRulesTest, TutorialPausesWhenTheFingerLiftsWhileTheBallIsInTheAir) {
    auto* cfg = SceneObject::Create("Cfg")->AddComponent<Configuration>();
    cfg->isTutorial = true;
    auto* gc = SceneObject::Create("GC")->AddComponent<GameController>();
    MakeScreenStubs(gc);
    auto* sp = SceneObject::Create("Spawner")->AddComponent<Spawner>();
    sp->block = SceneObject::Create("Block");
    gc->services = &GameServices();
    gc->track = sp;
    gc->ball = SceneObject::Create("Ball");
    gc->ball->transform().localPosition = {0, 0, 0};  // level with the first tile: no pause
    // Press and release are pumped separately, and GameInput is called only once the finger is up
    // again.
    Input::InjectPress(10, 10);
    Input::Pump();
    Input::InjectRelease();
    Input::Pump();
    gc->GameInput();
    EXPECT_EQ(Time::timeScale, 1);
    // Only the height differs from the first attempt, so the pause must come from the ball being
    // above the tile.
    gc->ball->transform().localPosition = {0, 2, 0};
    Input::InjectPress(10, 10);
    Input::Pump();
    Input::InjectRelease();
    Input::Pump();
    gc->GameInput();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(UIController::ui->PauseShown());
    // A touch while paused re-anchors the drag.
    gc->ball->transform().localPosition = {1.5f, 2, 0};
    Input::InjectPress(200, 10);
    Input::Pump();
    gc->GameInput();
    // The anchor pairs the finger's x with the ball's x at the moment of touch. Later drags are
    // measured from this pair, so the ball does not jump to where the finger landed.
    EXPECT_EQ(gc->pos.x, 200);
    EXPECT_EQ(gc->centerX, 1.5f);
}
