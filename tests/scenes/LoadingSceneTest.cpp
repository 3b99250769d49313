/*
 * Loads the real loading scene and checks what it leaves behind: one set of services that survives
 * scene changes, sound effects that can be played, and a screen with its title and a partly filled
 * bar. Scenes are registered before they are loaded, and at least one frame runs before the
 * service instances are read. The audio and picture tests open their own output and close it at
 * their end, after resetting the scenes.
 */
#include "app/GameServices.h"
#include "scenes/LoadingScene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioManager.h"
#include "audio/SoundManager.h"
#include "content/RemoteFilesData.h"
#include "platform/audio/AudioOutput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "scenes/UiArt.h"
#include "support/SoftwareScreen.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "scenes/Scenes.h"
#include "services/AppsFlyerInit.h"
#include "support/ServicesTestBase.h"

namespace {

class LoadingSceneTest : public ServicesTestBase {};

// Keeps the pointers from the first load and compares them after leaving and loading again. A
// replaced service would show as a different pointer, and a second session as a sessionID above 1.
TEST_F(LoadingSceneTest, ServicesComeUpOnceAndOutliveSceneChanges) {
    RegisterScenes(GameServices());
    SceneManager::Register("Elsewhere", [] { SceneObject::Create("Thing"); });
    SceneManager::LoadSceneNow("Loading");
    Engine::RunFrame();
    Configuration* config = Configuration::instance;
    CoreData* data = CoreData::instance;
    ASSERT_TRUE(config && RemoteVariables::instance && RemoteFilesData::instance && data && AppsFlyerInit::instance);
    EXPECT_EQ(config->sessionID, 1);

    SceneManager::LoadSceneNow("Elsewhere");
    SceneManager::LoadSceneNow("Loading");  // the second copies remove themselves
    Engine::RunFrames(200);
    EXPECT_EQ(Configuration::instance, config);
    EXPECT_EQ(CoreData::instance, data);
    EXPECT_EQ(config->sessionID, 1);
    EXPECT_TRUE(RemoteVariables::loaded);
    // The instance pointer can't reveal a leftover duplicate object, so the scene roots are
    // counted by name.
    int copies = 0;
    for (SceneObject* r : SceneManager::Roots()) copies += r->name() == "Configuration";
    EXPECT_EQ(copies, 1);
}

TEST_F(LoadingSceneTest, SoundEffectsArePlayableOnceLoadingHasStarted) {
    // Audio is initialised headless before the scene loads, so the click can be counted as a
    // one-shot without being listened to.
    AudioOutput::Options o;
    o.headless = true;
    AudioOutput::Init(o);
    RegisterScenes(GameServices());
    SceneManager::LoadSceneNow("Loading");
    Engine::RunFrame();
    ASSERT_TRUE(SoundManager::instance && AudioManager::instance) << "the effects player comes with the services";
    SoundManager::instance->PlayGameButton();
    EXPECT_EQ(AudioOutput::Effects().oneShotCount(), 1) << "a button click is heard";
    SceneManager::Reset();
    AudioOutput::Shutdown();
}

TEST_F(LoadingSceneTest, LoadingScreenShowsTheTitleArtAndAFillingBar) {
    ASSERT_TRUE(OpenSoftwareScreen());
    RegisterScenes(GameServices());
    SceneManager::LoadSceneNow("Loading");
    Engine::RunFrames(50);  // well before the least loading time is over
    PicturePtr p = Screenshot::Capture();
    ASSERT_TRUE(p);
    Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/loading.png");
    Color top = p->Get(270, 20);
    EXPECT_GT(top.r + top.g + top.b, 0.9f) << "the home screen's bright backdrop, not a dark plain";
    // Each channel may differ by up to 0.12 from the bar's green, which leaves room for shading
    // and blending.
    auto green = [](const Color& c) {
        return std::fabs(c.r - UiArt::kGreen.r) < 0.12f && std::fabs(c.g - UiArt::kGreen.g) < 0.12f &&
               std::fabs(c.b - UiArt::kGreen.b) < 0.12f;
    };
    // Both samples lie on the same row of the bar: x 110 must be filled and x 430 not yet, so the
    // fill is caught between them after 50 frames.
    EXPECT_TRUE(green(p->Get(110, 712))) << "the bar's fill has started";
    EXPECT_FALSE(green(p->Get(430, 712))) << "and is not full yet";
    Color title = p->Get(270, 237);
    EXPECT_GT(title.r + title.g + title.b, 2.7f) << "the white title";
    SceneManager::Reset();
    UiSystem::Shutdown();
    RenderSystem::Reset();
    Window::Close();
}

}  // namespace
