/*
 * Checks that text set on a tile's label reaches the screen, by counting near-white pixels around
 * the label before and after it is shown. The software window is opened before the song so that
 * frames can be captured.
 */
#include <gtest/gtest.h>

#include "gameplay/LineBreak.h"
#include "gameplay/Spawner.h"
#include "platform/render/Camera.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"
#include "support/PlaySceneFixture.h"

namespace {
class PlainLookTest : public PlaySceneFixture {
protected:
    void TearDown() override {
        RenderSystem::Reset();
        Window::Close();
        PlaySceneFixture::TearDown();
    }
};
}  // namespace

TEST_F(PlainLookTest, TileLabelShowsTheTextTheTrackGaveIt) {
    Window::Options o;
    o.backend = Window::Backend::Software;
    o.width = 270;
    o.height = 480;
    ASSERT_TRUE(Window::Open(o));
    OpenSong(120, 1.0f, 60);
    Engine::RunFrames(2);
    Block& tile = Spawner::instance->blockList.at(2);
    ASSERT_TRUE(tile.text);
    // Projects the label with the window's own size, so the result is in picture pixels, then
    // counts pixels with all channels above 0.9 in a box about 120 wide and 40 high around it.
    auto brightNear = [&](const Picture& p) {
        Vector3 s = Camera::main()->WorldToScreenPoint(tile.text->transform().position(), o.width, o.height);
        int n = 0;
        for (int y = static_cast<int>(s.y) - 20; y < s.y + 20; ++y)
            for (int x = static_cast<int>(s.x) - 60; x < s.x + 60; ++x) {
                Color c = p.Get(x, y);
                n += (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ? 1 : 0;
            }
        return n;
    };
    EXPECT_LT(brightNear(*Screenshot::Capture()), 10);  // a star or two of the sky at most
    tile.text->SetText("NEW HIGHSCORE");
    tile.text->gameObject()->SetActive(true);
    // One frame has to run so that the new text is drawn before the next capture.
    Engine::RunFrames(1);
    EXPECT_EQ(tile.text->gameObject()->GetComponent<TextMesh>()->text(), "NEW HIGHSCORE");
    EXPECT_GT(brightNear(*Screenshot::Capture()), 40);
}
