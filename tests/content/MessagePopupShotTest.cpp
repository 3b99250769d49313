// The failure message over the fader as the player sees it, drawn by the software renderer.
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/FaderTestBase.h"
#include "support/FixtureServer.h"
#include "support/SoftwareScreen.h"

class MessagePopupShotTest : public FaderTestBase {
  protected:
    void TearDown() override {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        FaderTestBase::TearDown();
    }
};

TEST_F(MessagePopupShotTest, DownloadFailureIsReadable) {
    ASSERT_TRUE(OpenSoftwareScreen());
    CreateFaderServices(R"([{"path":"notaderepudio.mp3","name":"P","bmp":124,"type":"OPEN"}])");
    SceneFader::instance->FadeTo("Theme1", std::string("not-in-catalogue.mp3"));
    Engine::RunFrames(30);  // the popup has slid in
    PicturePtr p = Screenshot::Capture();
    ASSERT_TRUE(p);
    Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/download_failed.png");
    // The panel is in the middle; the dimmed backdrop around it is darker than the panel.
    Color centre = p->Get(270, 380), corner = p->Get(10, 10);
    EXPECT_GT(centre.r + centre.g + centre.b, corner.r + corner.g + corner.b);
    // The localised failure text, drawn dark on the light panel: the same screen without the
    // text differs in a good number of pixels, each one lighter there.
    ASSERT_EQ(Message(), "Download failed");
    MessagePopup::instance->message->SetText("");
    Engine::RunFrames(1);
    PicturePtr blank = Screenshot::Capture();
    ASSERT_TRUE(blank);
    auto lum = [](const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    int ink = 0, other = 0;
    for (int y = 0; y < p->height(); ++y)
        for (int x = 0; x < p->width(); ++x) {
            float d = lum(blank->Get(x, y)) - lum(p->Get(x, y));
            if (d > 0.3f)
                ++ink;
            else if (d < -0.05f)
                ++other;
        }
    EXPECT_GT(ink, 300) << "dark glyph pixels";
    EXPECT_EQ(other, 0) << "the text only darkens the panel";
}

TEST_F(MessagePopupShotTest, DownloadBarFillsFromTheLeft) {
    ASSERT_TRUE(OpenSoftwareScreen());
    FixtureServer server;
    server.StallMidBody("/songs/remote.mp3", std::string(10000, 'x'), 5000);
    RemoteVariables::DataPath = server.Url("/songs/");
    CreateFaderServices(R"([{"path":"remote.mp3","name":"R","bmp":120,"type":"OPEN","version":1}])");
    SceneManager::Register("Play", [] { SceneObject::Create("PlayRoot"); });
    SceneManager::LoadSceneNow("Play");
    SceneFader::instance->FadeTo("Theme1", std::string("remote.mp3"));
    ASSERT_TRUE(RunUntil([] { return SceneFader::instance->loadingProgress->fillAmount >= 0.5f; }));
    Engine::RunFrames(2);
    PicturePtr p = Screenshot::Capture();
    ASSERT_TRUE(p);
    Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/download_bar.png");
    EXPECT_EQ(SceneFader::instance->percent->text, "50%");
    // Bar at 160 units above the bottom, 560 wide: the left half is green, the right half is not.
    float scale = 540.f / 720.f;
    int y = static_cast<int>(960 - 160 * scale);
    Color left = p->Get(static_cast<int>(270 - 150 * scale), y),
          right = p->Get(static_cast<int>(270 + 150 * scale), y);
    EXPECT_GT(left.g, 0.6f);
    EXPECT_LT(right.g, 0.6f);
}
