#include "scenes/LoadingScene.h"

#include "audio/AudioManager.h"
#include "audio/SoundManager.h"
#include "audio/SuperpoweredSDK.h"
#include "menus/LoadingScript.h"
#include "content/LocalizationManager.h"
#include "content/LocalizedText.h"
#include "content/RemoteFilesData.h"
#include "menus/SceneFader.h"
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
#include "scenes/HomeScene.h"
#include "scenes/UiArt.h"
#include "scenes/ShellStyle.h"
#include "services/AppsFlyerInit.h"

namespace {
using F = UiFactory;
using S = ShellStyle;

// The home screen's backdrop, the title over a ball on its tile, and the loading bar.
void BuildLoadingLook(SceneObject* screen) {
    UiImage* bg = F::Image(screen, "Background", {1, 1, 1, 1},
                           S::Backdrop(Color::FromRGBA8(0x6A, 0x3F, 0xE0), Color::FromRGBA8(0x2D, 0x9C, 0xFF), 1));
    F::Rt(bg)->Stretch();
    S::Title(screen, "Title", "", "BEAT BOUNCE", 104, {0.5f, 0.5f}, {0, 330}, {680, 140});
    UiImage* glow = F::Image(screen, "Glow", {1, 1, 1, 0.16f}, UiArt::Circle());
    F::Rt(glow)->SetPoint({0.5f, 0.5f}, {0, 20}, {420, 420});
    UiImage* tile = F::Image(screen, "Tile", UiArt::kPink, UiArt::Button(UiArt::kPink));
    F::Rt(tile)->SetPoint({0.5f, 0.5f}, {0, -90}, {240, 70});
    UiImage* ball = F::Image(screen, "Ball", {1, 1, 1, 1}, UiArt::Circle());
    F::Rt(ball)->SetPoint({0.5f, 0.5f}, {0, 60}, {150, 150});
    (void)ball;

    UiImage* track = F::Image(screen, "LoadingBar", {1, 1, 1, 1}, UiArt::BarTrack());
    F::Rt(track)->SetPoint({0.5f, 0}, {0, 330}, {480, 44});
    UiImage* fill = F::Image(track->gameObject(), "LoadingFill", UiArt::kGreen, UiArt::BarFill());
    fill->type = UiImage::Type::Filled;
    fill->fillMethod = UiImage::FillMethod::Horizontal;
    fill->fillAmount = 0;
    F::Rt(fill)->Stretch(4, 4, 4, 4);
    UiText* label = S::Label(screen, "LoadingText", "LOADING", "", 40, {1, 1, 1, 0.9f}, true, {0.5f, 0}, {0, 250},
                             {600, 70});
    (void)label;
}
}  // namespace

void BuildLoadingScene(const Services& services) {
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
    SceneFader::Create(services);
    CreateAdServices();  // the framework core, the ad mediation, the video rewards
    UiCanvas* canvas = UiFactory::Canvas("Loading");
    SceneObject* screen = canvas->gameObject();
    BuildLoadingLook(screen);
    auto* script = screen->AddComponent<LoadingScript>();
    if (SceneObject* fill = screen->FindDeep("LoadingFill")) script->loadingProgress = fill->GetComponent<UiImage>();
    script->prepare = [next = std::size_t{0}]() mutable { return PrepareHomeArt(next); };
    // --- end content ---
}
