// A window draws a frame only when its picture changed, and the loop rests only when nothing
// needs a frame. The faults these catch: a change left off the signature (a stale screen), and
// a rest taken while an animation, a routine's time or a screenshot was due.
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenRunner.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"
#include "support/TempDir.h"
#include "support/WindowUiTestBase.h"

namespace {
// Puts a camera, a box, a text and an image on screen and keeps a handle to each, so a test can
// change one thing and then count the frames drawn.
class UnchangedFrameTest : public WindowUiTestBase {
protected:
    void SetUp() override {
        WindowUiTestBase::SetUp();
        // An ASSERT that fails in the base's SetUp returns only from that function. Without this
        // check the lines below would run on a half-built base.
        if (HasFatalFailure()) return;
        RenderSystem::Install();
        UiSystem::InstallOverlay();
        RenderSystem::SetSkipUnchanged(true);

        SceneObject* cam = SceneObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        box = SceneObject::Create("Box");
        box->transform().localPosition = {0, 0, 8};
        // The test keeps its own pointer to the material, so it can change the colour later
        // without any call on the renderer.
        material = std::make_shared<Material>(Color{0, 1, 0});
        box->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, material);

        text = UiFactory::Text(root, "Score", "120", 60);
        UiFactory::Rt(text)->SetPoint({0.5f, 0.5f}, {0, 200}, {400, 100});
        // Kept beside the sprite made from it, so that a test can draw over its pixels while the
        // image stays as it is.
        picture = std::make_shared<Picture>(8, 8);
        picture->Fill({1, 0, 0, 1});
        image = UiFactory::Image(root, "Badge", {1, 1, 1, 1}, UiSprite::Make(picture));
        UiFactory::Rt(image)->SetPoint({0.5f, 0.5f}, {0, -200}, {100, 100});
    }
    // Frames drawn over n frames run.
    std::int64_t DrawnOver(int n) {
        // The counter runs on from frame to frame, so only the difference tells what these n
        // frames drew.
        std::int64_t before = RenderSystem::framesDrawn();
        Engine::RunFrames(n);
        return RenderSystem::framesDrawn() - before;
    }

    Camera* camera = nullptr;
    SceneObject* box = nullptr;
    std::shared_ptr<Material> material;
    UiText* text = nullptr;
    UiImage* image = nullptr;
    PicturePtr picture;
};
}  // namespace

TEST_F(UnchangedFrameTest, AFrameIsDrawnOnceForEachChangeOfWhatItShows) {
    EXPECT_EQ(DrawnOver(1), 1) << "the first frame";
    EXPECT_EQ(DrawnOver(10), 0) << "nothing changed";

    // One row for each thing that shows. The rows run in order on the same scene, each starting
    // from what the last one left, so hiding the image has to come before showing it again.
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"a text's string", [&] { text->text = "121"; }},
        {"a text's colour", [&] { text->color = {1, 0, 0, 1}; }},
        {"a text's place", [&] { UiFactory::Rt(text)->anchoredPosition.x += 3; }},
        {"an image's tint", [&] { image->color = {0.5f, 0.5f, 1, 1}; }},
        {"an image's alpha", [&] { image->color.a = 0.5f; }},
        {"an image's picture drawn over", [&] { picture->Fill({0, 0, 1, 1}); picture->Touch(); }},
        {"an image hidden", [&] { image->gameObject()->SetActive(false); }},
        {"an image shown again", [&] { image->gameObject()->SetActive(true); }},
        {"a box moved", [&] { box->transform().localPosition.x += 0.2f; }},
        {"a box's colour", [&] { material->color = {1, 1, 0, 1}; }},
        {"the sky's colour", [&] { camera->backgroundColor = {0.2f, 0.2f, 0.4f, 1}; }},
        {"the camera turned", [&] { camera->transform().localPosition.y += 0.5f; }},
        {"the window's contents lost", [&] { RenderSystem::Invalidate(); }},
    };
    // The first count catches a change that was missed, the second one that goes on looking new
    // and is drawn again in later frames.
    for (auto& c : changes) {
        c.apply();
        EXPECT_EQ(DrawnOver(1), 1) << c.what;
        EXPECT_EQ(DrawnOver(5), 0) << c.what << ", then nothing more";
    }
}

TEST_F(UnchangedFrameTest, AFadeIsDrawnInEveryFrameItRuns) {
    // Lets the opening frame be drawn and the picture settle, so the counts below start from a
    // still screen.
    DrawnOver(3);
    Tween::Alpha(text, 0.2f, 0.5f);  // 30 frames at 60 a second
    // One of the 30 frames may go undrawn. The next ten must all be still, so a finished fade may
    // not keep the drawing awake.
    EXPECT_GE(DrawnOver(30), 29);
    EXPECT_EQ(DrawnOver(10), 0);
}

TEST_F(UnchangedFrameTest, AScreenshotFrameIsDrawnThoughNothingChanged) {
    DrawnOver(3);
    TempDir dir;
    // 0.05 s is 3 frames at 60 a second, well inside the 6 run below. Nothing else changes, so the
    // one frame counted is the screenshot's.
    RenderSystem::ScheduleScreenshot(dir.File("shot.png"), Time::unscaledTime + 0.05);
    EXPECT_EQ(DrawnOver(6), 1);
    EXPECT_TRUE(RenderSystem::PendingScreenshots().empty());
}

// Resting is for the real clock in a window; here the wait only records what it was asked.
class RestTest : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        // RestDue is 0 on the virtual clock, so rests can be measured only on the real one.
        Clock::UseReal();
        Time::targetFrameRate = 60;
        // A wait has to be set even if it does nothing, since RestDue is 0 without one.
        Engine::SetRestWait([this](double s) { waits.push_back(s); });
    }
    void TearDown() override {
        // The clock is shared by the whole process, so the tests that follow must not be left on
        // the real one.
        Clock::UseVirtual(60);
        EngineTestBase::TearDown();
    }
    std::vector<double> waits;
};

TEST_F(RestTest, TheLoopRestsOnlyWhenNothingNeedsAFrameAndNoLongerThanTheSoonestNeed) {
    struct Case {
        const char* what;
        int unchangedFrames;
        std::vector<double> needs;  // seconds until each source needs a frame
        // A range, as the real clock runs on between the frame's start and the question: a need in
        // 0.1 s may leave a little less than 0.1.
        double lowest, highest;     // the rest due (0: none)
    } cases[] = {
        {"the picture changed this frame", 0, {}, 0, 0},
        {"one unchanged frame: a change may still be ending", 1, {}, 0, 0},
        {"two unchanged frames, nothing due", 2, {}, 0.2, 0.25},
        {"an animation running", 3, {1e9, 0}, 0, 0},
        {"a routine due in 0.1 s", 3, {1e9, 0.1}, 0.05, 0.1},
        {"due within a frame: no rest", 3, {0.01}, 0, 0},
    };
    for (auto& c : cases) {
        // Drops the needs and the count of unchanged frames left by the row before.
        Engine::Reset();
        Engine::SetRestWait([](double) {});
        Engine::RunFrame();  // a frame start to count from
        // A drawn frame starts the count of unchanged ones again, so the row's number is exactly
        // what the loop below adds.
        Engine::FrameDrawn(true);
        for (int i = 0; i < c.unchangedFrames; ++i) Engine::FrameDrawn(false);
        // The soonest need decides: with 1e9 and 0.1 the rest is at most 0.1, and with 1e9 and 0
        // there is none.
        for (double n : c.needs) Engine::AddFrameNeed([n] { return n; });
        double rest = Engine::RestDue();
        EXPECT_GE(rest, c.lowest) << c.what;
        EXPECT_LE(rest, c.highest) << c.what;
    }
}

TEST_F(RestTest, NoRestOnTheVirtualClockOrWithoutAWindowsWait) {
    // Two unchanged frames would be enough for a rest, so each 0 below comes from the clock or
    // from the missing wait alone.
    Engine::FrameDrawn(false);
    Engine::FrameDrawn(false);
    Clock::UseVirtual(60);
    EXPECT_EQ(Engine::RestDue(), 0) << "headless runs keep every frame";
    Clock::UseReal();
    Engine::SetRestWait(nullptr);
    EXPECT_EQ(Engine::RestDue(), 0) << "no window";
}

TEST_F(RestTest, RoutinesNameWhenTheyAreDue) {
    struct Case {
        const char* what;
        // Builds the routine when its row runs. The inner lambdas capture nothing, because a
        // coroutine outlives the lambda object that was called to start it.
        std::function<TimedTask()> routine;
        float timeScale;
        double lowest, highest;
    } cases[] = {
        {"a routine stepping every frame", [] { return []() -> TimedTask { for (;;) co_await NextFrame{}; }(); }, 1, 0, 0},
        {"one waiting 0.5 s of real time", [] { return []() -> TimedTask { co_await WaitRealSeconds{0.5}; }(); }, 1, 0.45, 0.5},
        {"one waiting 0.5 s of game time", [] { return []() -> TimedTask { co_await WaitSeconds{0.5}; }(); }, 1, 0.45, 0.5},
        {"the same at half speed", [] { return []() -> TimedTask { co_await WaitSeconds{0.5}; }(); }, 0.5f, 0.9, 1.0},
        {"the same while paused: never", [] { return []() -> TimedTask { co_await WaitSeconds{0.5}; }(); }, 0, 1e8, 1e10},
        {"one waiting for a condition: whenever frames run",
         [] { return []() -> TimedTask { WaitUntil never{[] { return false; }}; co_await never; }(); }, 1, 1e8, 1e10},
    };
    for (auto& c : cases) {
        // The first row's routine never ends. Left in place, it would hold every later answer at
        // 0.
        TaskScheduler::Clear();
        Time::timeScale = c.timeScale;
        TaskScheduler::Start(nullptr, c.routine());
        // The answer is in real seconds: 0.5 s of game time at half speed is 0.5 / 0.5 = 1 s. At
        // scale 0 it is a very large number.
        double due = TaskScheduler::SecondsUntilDue();
        EXPECT_GE(due, c.lowest) << c.what;
        EXPECT_LE(due, c.highest) << c.what;
    }
    Time::timeScale = 1;
}
