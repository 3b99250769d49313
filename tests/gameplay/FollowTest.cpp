#include "gameplay/Follow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/RemoteVariables.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "platform/render/Camera.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/render/Screenshot.h"
#include "platform/core/Time.h"
#include "platform/render/Window.h"
#include "support/PlaySceneFixture.h"

namespace {
class FollowTest : public PlaySceneFixture {
protected:
    void TearDown() override {
        Autopilot::Configure(std::nullopt);
        RenderSystem::Reset();
        Window::Close();
        PlaySceneFixture::TearDown();
    }
    // A run of a 120 bpm song under the autopilot, `landings` hops in.
    void StartRun(int landings) {
        Autopilot::Mode m;
        m.quitWhenOver = false;
        Autopilot::Configure(m);
        OpenSong(120, 1.0f, 60);
        ASSERT_TRUE(Engine::RunUntil([landings] { return GameController::controller->score >= landings; }, 60 * 20));
        ASSERT_EQ(GameController::controller->game, GameStatus::LIVE);
    }
    static SceneObject* CameraObject() { return Camera::main()->gameObject(); }
    static SceneObject* BallObject() { return GameController::controller->ball; }
};
}  // namespace

TEST_F(FollowTest, GainsAreFractionsOfTheGapPerFrame) {
    struct Case {
        float followSpeed, bmp;
        int fps;
        float sideways, forward;
    } cases[] = {
        {1, 120, 60, 0.4f, 0.048f},   // the design's example: 0.048 at 120 bpm and 60 fps
        {1, 120, 120, 0.4f, 0.024f},  // twice the frames, half the step each
        {1, 120, -1, 0.4f, 0.048f},   // no target rate set: as at 60
        {0, 90, 60, 0.0f, 0.036f},
        {30, 120, 60, 1.0f, 0.048f},  // the shipped 30 would be 12: held at a rigid follow
    };
    for (const Case& c : cases) {
        RemoteVariables::CameraFollowSpeed = c.followSpeed;
        Time::targetFrameRate = c.fps;
        EXPECT_NEAR(Follow::SidewaysGain(), c.sideways, 1e-6) << c.followSpeed;
        EXPECT_NEAR(Follow::ForwardGain(c.bmp), c.forward, 1e-6) << c.bmp << " bpm at " << c.fps;
    }
}

TEST_F(FollowTest, CameraTrailsTheBallDuringARunAndHoldsItsHeight) {
    StartRun(8);
    Vector3 cam = CameraObject()->transform().position();
    Vector3 ball = BallObject()->transform().position();
    EXPECT_FLOAT_EQ(cam.y, 6);
    // 18 units per second forward at a gain of 0.048 per frame: a lag of about six units.
    EXPECT_GT(ball.z - cam.z, 4);
    EXPECT_LT(ball.z - cam.z, 9);
    EXPECT_NEAR(cam.x, ball.x, 1e-4);  // the shipped gain: rigid sideways
}

TEST_F(FollowTest, WhilePausedTheCameraEasesToFourUnitsBehindTheStillBall) {
    StartRun(4);
    Time::timeScale = 0;
    Engine::RunFrames(1);
    Vector3 ball = BallObject()->transform().position();
    float target = ball.z - 4;
    float last = CameraObject()->transform().position().z;
    ASSERT_LT(last, target - 0.5f);
    for (int i = 0; i < 30; ++i) {
        Engine::RunFrames(1);
        float z = CameraObject()->transform().position().z;
        EXPECT_GT(z, last) << "frame " << i;
        EXPECT_LT(z, target) << "frame " << i;
        EXPECT_NEAR((target - z) / (target - last), 1 - Follow::ForwardGain(120), 1e-3) << "frame " << i;
        last = z;
    }
    Engine::RunFrames(300);
    EXPECT_NEAR(CameraObject()->transform().position().z, target, 0.01f);
    EXPECT_EQ(BallObject()->transform().position().z, ball.z);
}

TEST_F(FollowTest, CameraStaysBeforeTheRunStarts) {
    OpenSong(120, 1.0f, 60);
    Engine::RunFrames(2);
    Vector3 before = CameraObject()->transform().position();
    BallObject()->transform().localPosition.x = 2;  // even if the ball were moved
    Engine::RunFrames(30);
    EXPECT_EQ(GameController::controller->game, GameStatus::DIE);
    EXPECT_EQ(CameraObject()->transform().position(), before);
}

TEST_F(FollowTest, PlaySceneShowsTheBallAndTheTilesWhereTheCameraPutsThem) {
    Window::Options o;
    o.backend = Window::Backend::Software;
    o.width = 270;
    o.height = 480;
    ASSERT_TRUE(Window::Open(o));
    StartRun(3);
    PicturePtr p = Screenshot::Capture();
    ASSERT_TRUE(p);
    if (const char* dir = std::getenv("BEATBOUNCE_SHOT_DIR")) Screenshot::WritePng(*p, std::string(dir) + "/play.png");
    auto at = [&](const Vector3& w) {
        Vector3 s = Camera::main()->WorldToScreenPoint(w, o.width, o.height);
        EXPECT_GT(s.z, 0);
        return p->Get(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The ball: white, in the lower half of the picture.
    Vector3 ball = BallObject()->transform().position();
    Vector3 bs = Camera::main()->WorldToScreenPoint(ball, o.width, o.height);
    EXPECT_GT(bs.y, o.height * 0.5f);
    EXPECT_LT(bs.y, o.height * 0.95f);
    Color bc = at(ball);
    EXPECT_GT(bc.r + bc.g + bc.b, 2.2f);
    // The next tile's top ahead of the ball: the tile colour (blue over red).
    Spawner* sp = Spawner::instance;
    const Block* ahead = nullptr;
    auto onScreen = [&](const Block& b) {
        Vector3 s = Camera::main()->WorldToScreenPoint(b.sq->transform().position(), o.width, o.height);
        return s.x > 10 && s.x < o.width - 10 && s.y > 10 && s.y < o.height - 10;
    };
    for (const Block& b : sp->blockList)
        if (b.obj->transform().position().z > ball.z + 4 && onScreen(b) &&
            (!ahead || b.obj->transform().position().z < ahead->obj->transform().position().z))
            ahead = &b;
    ASSERT_TRUE(ahead);
    Vector3 top = ahead->sq->transform().position() + Vector3{0, 0.3f, 0};
    Color tc = at(top);
    // The tile colour of the theme's current background: its strongest channel stays strongest.
    Color want = sp->blockColor;
    auto strongest = [](const Color& c) { return c.r >= c.g && c.r >= c.b ? 0 : (c.g >= c.b ? 1 : 2); };
    EXPECT_EQ(strongest(tc), strongest(want)) << tc.r << " " << tc.g << " " << tc.b;
    EXPECT_GT(tc.r + tc.g + tc.b, 0.6f);
    // The night sky at the top of the picture.
    Color sky = p->Get(o.width / 2, 2);
    EXPECT_LT(sky.r + sky.g + sky.b, 1.2f);
}
