/*
 * Joins events and hooks of the audio, content, settings, ad and report code to the screens and
 * services that answer them. Some links are signal connections, others are function slots that are
 * assigned. Handlers that need a live object look up its instance when they run, so wiring can
 * happen before those objects exist. If the object is absent, an action is skipped and a query
 * returns an empty or false answer.
 */
#include "app/LayerWiring.h"

#include "audio/SuperpoweredSDK.h"
#include "common/PlayerMessage.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "gameplay/GameController.h"
#include "gameplay/BackKey.h"
#include "gameplay/DirectPlay.h"
#include "menus/SceneFader.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/store/SettingsStore.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/AdsManager.h"
#include "services/AnalyticHelper.h"
#include "services/AppsFlyerInit.h"
#include "scenes/AdsScreens.h"

void ConnectLayers() {
    static bool connected = false;
    if (connected) return;
    // Set before the first Connect, so a nested call cannot connect a handler twice.
    connected = true;

    PlayerMessage::requested().Connect(&Util::ShowMessage);
    Configuration::backReleased().Connect(&BackKey::Released);
    RemoteFilesData::songSaveFailed().Connect(&SceneFader::SetError);
    // The text is looked up when a write fails, not while wiring.
    SettingsStore::writeFailed().Connect(
        [] { PlayerMessage::Show(LocalizationManager::Get("PROGRESS_NOT_SAVED"), 0); });
    SettingsStore::recovered().Connect([](long long copyTime) { Util::ShowMessage(Util::StoreDamagedText(copyTime), 0); });
    RemoteFilesData::songRemoved().Connect([](const std::string& key) {
        if (SuperpoweredSDK::instance) SuperpoweredSDK::instance->RemoveMusic(key);
    });
    GameController::scoreChanged().Connect([](int score) {
        if (TopBar::instance) TopBar::instance->UpdateScore(score);
    });

    // Banners follow the fades: off as a scene fades out, on once the next has faded in.
    SceneFader::fadeOutStarted.Connect([] {
        if (AdsManager::instance) AdsManager::instance->HideBanner();
    });
    SceneFader::fadeInFinished.Connect([] {
        if (AdsManager::instance) AdsManager::instance->ShowBanner();
    });
    AdsManager::waitOverlay = [](bool shown) {
        if (!SceneFader::instance) return;
        if (shown)
            SceneFader::instance->ShowOverlay();
        else
            SceneFader::instance->HideOverlay();
    };
    // With an AdsManager already present this does nothing, so repeated calls keep the existing
    // one.
    DirectPlay::startAdServices = [] {
        if (!AdsManager::instance) CreateAdServices();
    };
    AdsManager::debugBuild = [] { return Configuration::instance && Configuration::instance->isDebug; };

    AnalyticHelper::context.currentLocation = []() -> std::optional<std::string> {
        if (!Configuration::instance) return std::nullopt;
        return Configuration::instance->GetCurrentLocation();
    };
    // With abTestName "menu" the report is "menuB" when IsABTestNew() holds, else "menuA"; without
    // an active test there is no value.
    AnalyticHelper::context.abTestReport = []() -> std::optional<std::string> {
        Configuration* c = Configuration::instance;
        if (!c || !c->activeABTest) return std::nullopt;
        return c->abTestName + (c->IsABTestNew() ? "B" : "A");
    };
    AnalyticHelper::context.deviceCountry = []() -> std::optional<std::string> {
        if (!SuperpoweredSDK::instance) return std::nullopt;
        return SuperpoweredSDK::instance->GetDeviceCountry();
    };
    // No CoreData gives nullopt rather than 0, which keeps "unknown" apart from "none unlocked".
    AppsFlyerInit::songUnlockCount = []() -> std::optional<int> {
        if (!CoreData::instance) return std::nullopt;
        return CoreData::instance->SongUnlockCount();
    };
}
