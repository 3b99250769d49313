#include "scenes/LoadingScene.h"

#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "audio/SoundManager.h"
#include "content/RemoteFilesData.h"
#include "platform/audio/AudioOutput.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "scenes/Scenes.h"
#include "services/AppsFlyerInit.h"
#include "support/ServicesTestBase.h"

namespace {

class LoadingSceneTest : public ServicesTestBase {};

TEST_F(LoadingSceneTest, ServicesComeUpOnceAndOutliveSceneChanges) {
    RegisterScenes();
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
    int copies = 0;
    for (SceneObject* r : SceneManager::Roots()) copies += r->name() == "Configuration";
    EXPECT_EQ(copies, 1);
}

TEST_F(LoadingSceneTest, SoundEffectsArePlayableOnceLoadingHasStarted) {
    AudioOutput::Options o;
    o.headless = true;
    AudioOutput::Init(o);
    RegisterScenes();
    SceneManager::LoadSceneNow("Loading");
    Engine::RunFrame();
    ASSERT_TRUE(SoundManager::instance && AudioManager::instance) << "the effects player comes with the services";
    SoundManager::instance->PlayGameButton();
    EXPECT_EQ(AudioOutput::Effects().oneShotCount(), 1) << "a button click is heard";
    SceneManager::Reset();
    AudioOutput::Shutdown();
}

}  // namespace
