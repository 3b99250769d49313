/*
 * Plays up to six seconds of autopiloted hops for each theme and screen size and measures, after
 * every frame, the pixel gap between the ball's circle and the ink of the score. The theme is the
 * test parameter; the sizes are looped inside the body, which opens and closes window, scene and
 * UI for each. The ball is projected through the camera and the text through the canvas, so both
 * end in screen pixels and can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gameplay/Autopilot.h"
#include "gameplay/GameController.h"
#include "gameplay/UIController.h"
#include "menus/TopBar.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "scenes/ThemeScenes.h"
#include "support/PlaySceneFixture.h"
#include "support/SoftwareScreen.h"
#include "support/TextFit.h"

namespace {
struct Screen {
    int w, h;
};

// Every theme, a run of hops at the phone sizes the game meets: in no frame does the ball's
// picture reach the score's digits (at the top of a hop it sat right behind them).
class ScoreClearOfTheBallTest : public PlaySceneFixture, public ::testing::WithParamInterface<int> {
protected:
    // A failed ASSERT leaves the body before its own cleanup at the end of the loop, so the same
    // steps are repeated here.
    void TearDown() override {
        Autopilot::Configure(std::nullopt);
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        PlaySceneFixture::TearDown();
    }
};

TEST_P(ScoreClearOfTheBallTest, TheBallNeverReachesTheScore) {
    const int theme = GetParam();
    for (Screen screen : {Screen{540, 960}, Screen{540, 1170}, Screen{600, 960}}) {
        SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
        ASSERT_TRUE(OpenSoftwareScreen(screen.w, screen.h));
        Autopilot::Mode m;
        m.quitWhenOver = false;
        Autopilot::Configure(m);
        OpenSong(124, 0.6f, 60, theme);
        ASSERT_TRUE(Engine::RunUntil([] { return GameController::controller->game == GameStatus::LIVE; },
                                     static_cast<int>(2 * fps())));
        UiText* score = TopBar::instance->scoreTextWhite;
        UiCanvas* canvas = UIController::ui->gameObject()->GetComponent<UiCanvas>();
        ASSERT_TRUE(canvas);
        SceneObject* ball = GameController::controller->ball;
        float worstGap = 1e9f;
        for (int frame = 0; frame < static_cast<int>(6 * fps()); ++frame) {
            Engine::RunFrame();
            if (GameController::controller->game != GameStatus::LIVE) break;
            // Set after the frame has run, so the game's own score from that frame is not what
            // gets measured.
            score->SetText("8888");  // the widest score a run reaches
            const Camera* cam = Camera::main();
            ASSERT_TRUE(cam);
            const Vector3 c = ball->transform().position();
            const float r = ThemeSizes::kBallRadius;
            const Vector3 at = cam->WorldToScreenPoint(c, screen.w, screen.h);
            float radius = 0;
            // One radius along each world axis, keeping the longest on screen: an axis that points
            // at the camera projects to almost nothing.
            for (Vector3 d : {Vector3{r, 0, 0}, Vector3{0, r, 0}, Vector3{0, 0, r}}) {
                const Vector3 p = cam->WorldToScreenPoint(c + d, screen.w, screen.h);
                radius = std::max(radius, std::hypot(p.x - at.x, p.y - at.y));
            }
            radius *= 1.15f;  // the glow's edge
            const UiRect ink = TextFit::Ink(score, score->gameObject()->GetComponent<RectTransform>()->ComputeFrame());
            // Canvas y grows upwards and screen y downwards, so yMax gives the top left corner a,
            // and y the bottom right corner b.
            const Vector2 a = canvas->CanvasToScreen({ink.x, ink.yMax()}), b = canvas->CanvasToScreen({ink.xMax(), ink.y});
            // Distance from the ball's centre to the digits' box, in pixels.
            const float dx = std::max({a.x - at.x, 0.0f, at.x - b.x}), dy = std::max({a.y - at.y, 0.0f, at.y - b.y});
            // A centre 30 px left of the box and 40 px below it is 50 px away; a radius of 35
            // leaves a gap of 15. A centre inside the box gives minus the radius.
            const float gap = std::hypot(dx, dy) - radius;
            worstGap = std::min(worstGap, gap);
            ASSERT_GT(gap, 0) << "theme " << theme << " frame " << frame << ": the ball at " << at.x << "," << at.y
                              << " r " << radius << " over the score " << a.x << "," << a.y << " - " << b.x << "," << b.y;
        }
        std::printf("[ theme %d %dx%d ] closest the ball comes to the score: %.1f px\n", theme, screen.w, screen.h,
                    worstGap);
        Autopilot::Configure(std::nullopt);
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
    }
}

// The range excludes its end: themes 0 to 7.
INSTANTIATE_TEST_SUITE_P(Themes, ScoreClearOfTheBallTest, ::testing::Range(0, 8),
                         [](const auto& info) { return "Theme" + std::to_string(info.param); });
}  // namespace
