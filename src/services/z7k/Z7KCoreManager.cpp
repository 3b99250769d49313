/*
 * Builds the framework's core object with its version label and notice popup, then brings the
 * configuration into force. Start launches a coroutine that waits, obtains the text, announces the
 * outcome and finally runs SetupCore; each of its paths does both last steps, even offline or with
 * a broken text. Everything works on the one configData record, which keeps its earlier values
 * when no new text can be read. Notices run beside this, and a serial number decides which timer
 * may hide the popup.
 */
#include "services/z7k/Z7KCoreManager.h"

#include <algorithm>
#include <exception>

#include "platform/core/DeploySettings.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/OsServices.h"
#include "platform/core/Time.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"
#include "services/z7k/ConfigFetch.h"

namespace com::Z7K::MobileThird {
namespace {
using F = UiFactory;
constexpr int kLayerOrder = 29500;  // over the game, under the ad kit's screens
}  // namespace

Z7KCoreManager* Z7KCoreManager::Create() {
    SceneObject* obj = SceneObject::Create("Z7KCoreManager");
    auto* core = obj->AddComponent<Z7KCoreManager>();
    // With no deployment settings the address is empty and the core counts as online, so the fetch
    // makes no request and goes straight to the shipped text.
    core->urlConfig = DeploySettings::GetString("Z7KConfigUrl", "");
    core->isOnline = DeploySettings::GetBool("Z7KIsOnline", true);
    core->_isRunInBackground = DeploySettings::GetBool("Z7KRunInBackground", true);
    core->textConfigDefault = ConfigFetch::Asset("Z7K/Z7KConfig.json");

    UiCanvas* canvas = F::Canvas("Z7KLayer", kLayerOrder);
    canvas->gameObject()->SetParent(obj);
    SceneObject* layer = canvas->gameObject();
    UiText* version = F::Text(layer, "VersionText", "", 24, {1, 1, 1, 0.6f});
    version->alignment = TextAnchor::LowerLeft;
    F::Rt(version)->SetPoint({0, 0}, {130, 24}, {220, 36});
    core->versionText = version;

    auto pill = UiSprite::Make(TextureGenerator::RoundedRect(64, 64, 30, {1, 1, 1, 1}));
    // Borders of 30 on a 64-wide picture leave a middle of 4 to stretch, so the rounded corners
    // keep their shape when the popup is 600 by 96 or grows taller.
    pill->border = {30, 30, 30, 30};
    UiImage* toast = F::Image(layer, "Toast", {0.08f, 0.07f, 0.16f, 0.88f}, pill);
    toast->type = UiImage::Type::Sliced;
    toast->raycastTarget = false;  // a notice never blocks a touch
    F::Rt(toast)->SetPoint({0.5f, 0}, {0, 260}, {600, 96});
    UiText* text = F::Text(toast->gameObject(), "Text", "", 32, {1, 1, 1, 1}, true);
    F::Rt(text)->Stretch(24, 8, 24, 8);
    text->bestFit = true;
    core->toastPopup = toast->gameObject();
    core->toastText = text;
    return core;
}

void Z7KCoreManager::Awake() { ClaimInstance(); }

void Z7KCoreManager::Start() {
    // An object that did not get the instance in Awake stops here, so a duplicate neither fetches
    // nor announces a second time.
    if (!IsInstance()) return;
    const int w = Input::ScreenWidth(), h = Input::ScreenHeight();
    // Width to height in whole thousandths: 1080 by 1920 gives 562. A height of 0 gives 0 instead
    // of a division by zero.
    const int ratio = h > 0 ? w * 1000 / h : 0;
    Log::Line("ration: " + std::to_string(ratio) + "/wScreen:" + std::to_string(w) + "/hScreen: " + std::to_string(h));
    if (toastPopup) toastPopup->SetActive(false);
    if (rateUsPanel) rateUsPanel->SetActive(false);
    if (versionText) versionText->gameObject()->SetActive(configData.IsShowTextVersion);
    // The desktop loop never stops in the background; the switch is kept for the record.
    Log::Line(std::string("Z7KCoreManager.Start runInBackground:") + (_isRunInBackground ? "true" : "false"));
    StartCoroutine(AsyncDownloadZ7KConfig());
}

TimedTask Z7KCoreManager::AsyncDownloadZ7KConfig() {
    co_await WaitSeconds{1};
    Log::Line("AsyncDownloadZ7KConfig url: " + urlConfig);
    if (versionText) versionText->SetText("v" + OsServices::ApplicationVersion());
    if (!isOnline) {
        // Offline still announces, since the ad mediation waits for this notice before it starts.
        // Announce precedes SetupCore on every path, so its log line is written under the log
        // setting that held before this record.
        Announce(false);
        SetupCore();
        co_return;
    }
    // The callback writes here by reference. The variable lives in the coroutine's frame, so it
    // outlasts the wait, and it must stay declared ahead of the fetch.
    std::string text;
    // Named first: temporaries inside a co_await expression are destroyed twice (GCC 12).
    TimedTask fetch = ConfigFetch::Text(urlConfig, textConfigDefault, [&text](const std::string& t, bool) { text = t; },
                                        "Z7KCoreManager.AsyncDownloadZ7KConfig");
    co_await fetch;
    // Empty only when neither the address nor the shipped text gave anything; the record in hand
    // is then announced as it is.
    if (text.empty()) {
        Announce(false);
    } else {
        try {
            // Parse throws before the assignment happens, so a broken text leaves configData
            // whole. The callback ignores its fallback flag, so a readable shipped text is
            // announced as a success too.
            configData = Z7KConfigData::Parse(text);
            Announce(true);
        } catch (const std::exception& e) {
            // A broken record must not leave the managers waiting for ever: they start on the
            // record in hand, told the fetch failed.
            Log::Line(std::string("Z7KCoreManager.AsyncDownloadZ7KConfig ex:") + e.what());
            Announce(false);
        }
    }
    SetupCore();
}

void Z7KCoreManager::Announce(bool success) {
    Log::Line(std::string("Z7KCoreManager.OnDownloadZ7KConfigCompleted success:") + (success ? "true" : "false") +
              " ads:" + configData.urlConfigAds + " webview:" + configData.urlConfigWebView);
    OnDownloadZ7KConfigCompleted.Emit(configData, success);
}

// Reads nothing but configData, so the record must be in place before the call.
void Z7KCoreManager::SetupCore() {
    Log::SetQuiet(!configData.IsDebug);
    if (versionText) versionText->gameObject()->SetActive(configData.IsShowTextVersion);
    // Zero and negative rates are all passed on as -1; 60 stays 60.
    Time::targetFrameRate = configData.TargetFrameRate > 0 ? configData.TargetFrameRate : -1;
    // Only ever switches the setting on: a record with IsNeverSleep false leaves it as it was.
    if (configData.IsNeverSleep) OsServices::SetNeverSleep(true);
    Log::Line("Z7KCoreManager.SetupCore debug:" + std::string(configData.IsDebug ? "true" : "false") +
              " fps:" + std::to_string(configData.TargetFrameRate) +
              " version:" + (configData.IsShowTextVersion ? "shown" : "hidden") +
              " neverSleep:" + (configData.IsNeverSleep ? "true" : "false"));
}

void Z7KCoreManager::Toast(const std::string& message) { Toast(message, true); }

void Z7KCoreManager::Toast(const std::string& message, bool shortDuration) {
    Log::Line("Z7KCoreManager.Toast " + message);
    // Without the popup or its text the notice is still logged, but no timer starts.
    if (!toastPopup || !toastText) return;
    toastText->SetText(message);
    // One line a row: a notice of several lines grows rather than shrinking its text.
    const auto lines = static_cast<float>(std::count(message.begin(), message.end(), '\n'));
    // The height follows from the line breaks: none gives 96, two give 96 + 46 * 2 = 188. It is
    // set anew for each notice, so a short one after a long one shrinks the popup again.
    if (auto* rt = toastPopup->GetComponent<RectTransform>()) rt->sizeDelta.y = 96 + 46 * lines;
    toastPopup->SetActive(true);
    // The timer keeps its own copy of the new serial. If notice 1 comes at 0 s and notice 2 at 1
    // s, both short, the first timer wakes at 2 s, finds serial 2 and does nothing; the second
    // hides the popup at 3 s.
    StartCoroutine(HideToastLater(shortDuration ? 2 : 4, ++toastSerial_));
}

TimedTask Z7KCoreManager::HideToastLater(double seconds, int serial) {
    co_await WaitRealSeconds{seconds};
    // A newer notice keeps the popup up for its own time.
    if (serial == toastSerial_ && toastPopup) toastPopup->SetActive(false);
}

}  // namespace com::Z7K::MobileThird
