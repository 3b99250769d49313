#include "scenes/LoadingScene.h"

#include "audio/AudioManager.h"
#include "audio/SoundManager.h"
#include "audio/SuperpoweredSDK.h"
#include "content/LoadingScript.h"
#include "content/LocalizationManager.h"
#include "content/LocalizedText.h"
#include "content/RemoteFilesData.h"
#include "content/SceneFader.h"
#include "content/RemoteVariables.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "progress/CoreUser.h"
#include "services/CloudService.h"
#include "scenes/AdsScreens.h"
#include "services/AppsFlyerInit.h"

void BuildLoadingScene() {
    // Creation order is the order their handlers run in: settings first (the data store reads
    // its debug switch), the song lists before the data store that reads them.
    SceneObject::Create("Configuration")->AddComponent<Configuration>();
    SceneObject::Create("RemoteVariables")->AddComponent<RemoteVariables>();
    SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
    SceneObject::Create("CoreData")->AddComponent<CoreData>();
    CloudService::ConfigureFromDeploy();
    SceneObject::Create("CoreUser")->AddComponent<CoreUser>();
    SceneObject::Create("AppsFlyerInit")->AddComponent<AppsFlyerInit>();
    // --- content: languages (after the song lists, whose language file it reads), the music
    // player, the scene fader, and the loading screen that waits for all of them ---
    SceneObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    SceneObject::Create("SuperpoweredSDK")->AddComponent<SuperpoweredSDK>();
    SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    SceneObject::Create("SoundManager")->AddComponent<SoundManager>();
    SceneFader::Create();
    CreateAdServices();  // the framework core, the ad mediation, the video rewards
    UiCanvas* canvas = UiFactory::Canvas("Loading");
    SceneObject* screen = canvas->gameObject();
    UiFactory::Rt(UiFactory::Image(screen, "Background", {0.06f, 0.07f, 0.13f, 1}))->Stretch();
    UiText* title = UiFactory::Text(screen, "Title", "beatbounce", 96, {1, 1, 1, 1}, true);
    UiFactory::Rt(title)->SetPoint({0.5f, 0.5f}, {0, 120}, {680, 140});
    UiText* label = UiFactory::Text(screen, "LoadingText", "", 40, {0.75f, 0.8f, 0.95f, 1});
    UiFactory::Rt(label)->SetPoint({0.5f, 0}, {0, 240}, {600, 80});
    label->gameObject()->AddComponent<LocalizedText>("LOADING");
    screen->AddComponent<LoadingScript>();
    // --- end content ---
}
