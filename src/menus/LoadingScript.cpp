/*
 * Keeps the loading screen up until the least loading time has passed and the content is ready,
 * then leaves it by one of two ways. Start chooses the way once: an intro run, or the "Home"
 * scene, whose load begins at once with its activation held back. Update spends a slice of each
 * frame on prepared work, moves the bar and tests both conditions. Setting config->gameloaded ends
 * its work, so the way out is taken once.
 */
#include "menus/LoadingScript.h"

#include <algorithm>
#include <chrono>

#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/SceneFader.h"
#include "menus/Util.h"
#include "platform/store/AnalyticsService.h"
#include "platform/core/DataFolder.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/core/Time.h"
#include "platform/ui/UiImage.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/AnalyticHelper.h"
#include "services/AppsFlyerInit.h"

void LoadingScript::Start() {
    loadingTime = DeploySettings::GetFloat("loadingTime", loadingTime);
    auto* config = Configuration::instance;
    if (config) config->SetCurrentLocation(LOCATION_NAME::LOADING_GAME, false);
    startWaitTime = Time::unscaledTime;
    // Remembered here because Update needs the answer later and switches the intro off itself.
    // Without a configuration this counts as an ordinary start.
    firstStart_ = config && config->IntroIsOn();
    if (firstStart_) {
        config->showFacebookLogin = false;
        config->isTutorial = true;
    } else {
        async = SceneManager::LoadSceneAsync("Home");
        // The scene may load but not show itself until Update allows it. On a first start async
        // stays null, and Update returns before it would use it.
        async->allowSceneActivation = false;
    }
    AnalyticHelper::FireString("loading");
    // Said once; the message waits for the first screen that can show it.
    if (DataFolder::ReadOnly())
        Util::ShowMessage(LocalizationManager::Get("DATA_FOLDER_READ_ONLY"), 0);
    else if (SettingsStore::OpenFailed())
        Util::ShowMessage(LocalizationManager::Get("PROGRESS_NOT_OPENED"), 0);
    else if (SettingsStore::StartedAfresh() || SettingsStore::RestoredFromCopy())
        Util::ShowMessage(Util::StoreDamagedText(SettingsStore::RestoredFromCopy()), 0);
}

void LoadingScript::Update() {
    auto* config = Configuration::instance;
    auto* files = RemoteFilesData::instance;
    if (!config || !files || config->gameloaded) return;
    if (prepare) {
        // A few milliseconds of the next screen's work a frame, so the screen stays smooth.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
        // The clock is read between pieces, so one long piece can overrun the limit. An emptied
        // prepare ends the loop and skips this block from then on.
        while (prepare && std::chrono::steady_clock::now() < until)
            if (!prepare()) prepare = nullptr;
    }

    double now = Time::unscaledTime;
    if (loadingProgress) {
        // Most of the bar is the least loading time; the rest fills once the content is ready.
        float waited = loadingTime > 0 ? static_cast<float>((now - startWaitTime) / loadingTime) : 1.0f;
        // With loadingTime 2, one second of waiting gives 0.85 * 0.5 = 0.425, or 0.575 if the
        // content is ready. The max below keeps the bar from dropping when the wait starts again.
        float p = 0.85f * std::min(1.0f, waited) + (files->IsReady() ? 0.15f : 0.0f);
        loadingProgress->fillAmount = std::max(loadingProgress->fillAmount, p);
    }
    if (now - startWaitTime < loadingTime || !files->IsReady() || moved) {
        if (now - startWaitTime > 5) {
            // Still no catalogue: read the stored or packaged one again.
            files->LoadConfigData();
            // Restarting the clock spaces the retries more than five seconds apart. It also makes
            // the least loading time count again from here.
            startWaitTime = now;
        }
        return;
    }

    // Set before leaving, so frames that still run during the scene change return at the top.
    config->gameloaded = true;
    AnalyticHelper::ABTest();
    // The banner is loaded here once the ad placements exist.

    if (firstStart_) {
        AnalyticHelper::FireEvent(FIRE_EVENT::First_Open_Game);
        AppsFlyerInit::TrackEvent(AppsFlyerInit::KEY::firstopen);
        moved = true;
        auto song = CoreData::instance ? CoreData::instance->GetCurrentSong() : nullptr;
        if (song) {
            // The theme is chosen before play opens, and the event below reports that choice.
            CoreData::instance->SetSelectedThemeBySong(song->path, false);
            Util::GoToGamePlay(song->path);
            AnalyticHelper::FireString("StartTheme_" +
                                       std::to_string(CoreData::instance->GetSelectedTheme(song->path)));
        } else {
            Log::Line("LoadingScript.Update ex:no song to start the first run with");
        }
        config->SetIntroOff();
        return;
    }
    // SceneFader skips its fade-in for this one scene load and then sets the flag back to true.
    if (SceneFader::instance) SceneFader::instance->allowFadeIn = false;
    async->allowSceneActivation = true;
}
