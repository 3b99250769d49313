/*
 * Takes requests for rewarded videos to the mediation layer and pays for them when it signals
 * completion. ShowRewardAds stores the kind and source; the signals connected in OnEnable come
 * back later, and PayReward then walks one process-wide handler list for the stored kind, so the
 * latest request decides what a completion pays. When no video can be shown, WaitForVideo may
 * retry once. adsTime is shared between the paths: start, resume and a completed video all restart
 * the pause that RequestInterstitialVideo measures.
 */
#include "services/AdsManager.h"

#include <algorithm>
#include <vector>

#include "content/LocalizationManager.h"
#include "content/RemoteVariables.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "services/AnalyticHelper.h"
#include "services/z7k/AdsManager.h"

namespace {
using Mediation = com::Z7K::MobileThird::AdsManager;

// The callback is held by shared_ptr, so copying an entry is cheap and a copy keeps the callback
// alive after the entry leaves the list.
struct Entry {
    AdsManager::HandlerId id;
    VIDEOREWARD kind;
    int priority;
    std::uint64_t order;
    std::shared_ptr<AdsManager::RewardHandler> handler;
};
std::vector<Entry>& Handlers() {
    static std::vector<Entry> list;
    return list;
}
// Incremented before use, so the first id is 1 and a caller can keep 0 for "no handler".
AdsManager::HandlerId g_nextId = 0;

// The order matters: destroyed() is read only after the scene manager has confirmed that it still
// holds the object.
bool Alive(SceneObject* o) { return o && SceneManager::Contains(o) && !o->destroyed(); }

void Message(const std::string& text) {
    if (AdsManager::showMessage)
        AdsManager::showMessage(text);
    else
        Log::Line("AdsManager message (no popup yet): " + text);
}

// Gives the key itself while no localization is up, so a message is never blank for that reason.
std::string Localized(const std::string& key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}
}  // namespace

const char* ToName(VIDEOREWARD v) {
    switch (v) {
        case VIDEOREWARD::SKIPABLE: return "SKIPABLE";
        case VIDEOREWARD::UNLOCKBALL: return "UNLOCKBALL";
        case VIDEOREWARD::UNLOCKTHEME: return "UNLOCKTHEME";
        case VIDEOREWARD::UNLOCKSONG: return "UNLOCKSONG";
        case VIDEOREWARD::CONTINUE: return "CONTINUE";
        case VIDEOREWARD::GETDIAMOND: return "GETDIAMOND";
        case VIDEOREWARD::X2DIAMOND: return "X2DIAMOND";
        case VIDEOREWARD::UPLOADSONG: return "UPLOADSONG";
        case VIDEOREWARD::SKIPABLE_ENDGAME: return "SKIPABLE_ENDGAME";
        case VIDEOREWARD::SKIPABLE_SCROLL: return "SKIPABLE_SCROLL";
    }
    return "?";
}

// New entries go to the end of the list, which makes registration order the tie-break between
// equal priorities in PayReward.
AdsManager::HandlerId AdsManager::AddRewardHandler(VIDEOREWARD kind, int priority, RewardHandler handler) {
    const HandlerId id = ++g_nextId;
    Handlers().push_back({id, kind, priority, id, std::make_shared<RewardHandler>(std::move(handler))});
    return id;
}

void AdsManager::RemoveRewardHandler(HandlerId id) {
    std::erase_if(Handlers(), [id](const Entry& e) { return e.id == id; });
}

std::size_t AdsManager::RewardHandlerCount(VIDEOREWARD kind) {
    return static_cast<std::size_t>(
        std::count_if(Handlers().begin(), Handlers().end(), [kind](const Entry& e) { return e.kind == kind; }));
}

// Handlers registered with priorities 0, 100, 0 run as second, first, third until one returns
// true. As the walk uses copies, a handler removed during it can still be called, and one added
// during it waits for the next payment.
bool AdsManager::PayReward(VIDEOREWARD kind, SceneObject* source) {
    // A copy: a handler may add or remove handlers (a screen closing as it is paid).
    std::vector<Entry> walk;
    for (const auto& e : Handlers())
        if (e.kind == kind) walk.push_back(e);
    // The sort must be stable, or handlers of equal priority would lose their registration order.
    std::stable_sort(walk.begin(), walk.end(), [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
    for (const auto& e : walk)
        if ((*e.handler)(source)) return true;
    return false;
}

namespace {
bool DebugBuild() { return AdsManager::debugBuild && AdsManager::debugBuild(); }
}  // namespace

AdsManager* AdsManager::Create() { return SceneObject::Create("GameAdsManager")->AddComponent<AdsManager>(); }

void AdsManager::Awake() {
    if (!ClaimInstance()) return;
    // Counting from now keeps an interstitial from being due as soon as the game starts.
    adsTime = static_cast<float>(Time::time);
}

void AdsManager::OnEnable() {
    // Only the claimed instance connects; a second connected object would pay the same video
    // twice.
    if (!IsInstance()) return;
    completedId_ = Mediation::OnRewardedAdCompleted.Add([this](auto) { RewardedVideoAdRewardedEvent(); });
    // A closed video (also after a completed one) changes nothing.
    skippedId_ = Mediation::OnRewardedAdSkipped.Add([](auto) {});
    failedId_ = Mediation::OnRewardedAdFailed.Add([this](auto) { RewardedVideoAdShowFailedEvent("Can't fill"); });
}

void AdsManager::OnDisable() {
    if (completedId_) Mediation::OnRewardedAdCompleted.Remove(completedId_);
    if (skippedId_) Mediation::OnRewardedAdSkipped.Remove(skippedId_);
    if (failedId_) Mediation::OnRewardedAdFailed.Remove(failedId_);
    // Zero means not connected, so a repeated disable, or one on an object that never connected,
    // removes nothing.
    completedId_ = skippedId_ = failedId_ = 0;
}

void AdsManager::OnApplicationPause(bool paused) {
    if (!paused) adsTime = static_cast<float>(Time::time);
}

SceneObject* AdsManager::source() const { return Alive(source_) ? source_ : nullptr; }

void AdsManager::ShowRewardAds(VIDEOREWARD type, SceneObject* src, bool wait) {
    rewardType = type;
    source_ = src;
    Log::Line(std::string("AdsManager.ShowRewardAds type:") + ToName(type) + " wait:" + (wait ? "true" : "false"));
    Mediation* m = Mediation::instance;
    // The layer can report ready and still fail to show; that case takes the same path as no video
    // at all.
    if (m && m->IsRewardAdsReady() && m->ShowRewardAds()) {
        // Once a video is showing, a failure signal is only logged and raises no popup.
        requestOpen_ = false;
        return;
    }
    requestOpen_ = true;
    if (wait) {
        // A second press while waiting only replaces the kind: one wait, one retry.
        if (waiting_) return;
        waiting_ = true;
        if (waitOverlay) waitOverlay(true);
        StartCoroutine(WaitForVideo());
        return;
    }
    requestOpen_ = false;
    Message(Localized("REWARD_VIDEO_UNAVAILABLE"));
}

TimedTask AdsManager::WaitForVideo() {
    // Real seconds: a paused game (the revive offer) must not hold the wait for ever.
    co_await WaitRealSeconds{3};
    waiting_ = false;
    if (waitOverlay) waitOverlay(false);
    // The retry passes wait = false, so it cannot start another wait. It takes source() instead of
    // the raw pointer because the object may have gone during the pause.
    ShowRewardAds(rewardType, source(), false);
}

void AdsManager::RewardedVideoAdRewardedEvent() {
    adsTime = static_cast<float>(Time::time);
    const bool paid = PayReward(rewardType, source());
    Log::Line(std::string("AdsManager.RewardedVideoAdRewardedEvent type:") + ToName(rewardType) +
              (paid ? " paid" : " nobody to pay"));
}

void AdsManager::RewardedVideoAdShowFailedEvent(const std::string& error) {
    Log::Line("AdsManager.RewardedVideoAdShowFailedEvent " + error);
    // The layer reloads at once after every failed load: only a player waiting for a video
    // hears about it, not one who asked for nothing (a popup every second otherwise).
    if (!requestOpen_) return;
    requestOpen_ = false;
    Message("VideoError: " + error);
}

void AdsManager::RequestInterstitialVideo() {
    if (DebugBuild()) return;
    const float now = static_cast<float>(Time::time);
    // Strictly more than AdsTime must pass: with 60 and a last mark at 100, a call at 160 does
    // nothing and one at 161 goes on. The mark moves before readiness is known, so an attempt with
    // no ad ready also restarts the pause.
    if (now - adsTime > RemoteVariables::AdsTime) {
        adsTime = now;
        ShowInterstitialVideo(VIDEOREWARD::SKIPABLE_ENDGAME);
    }
}

void AdsManager::ShowInterstitialVideo(VIDEOREWARD type) {
    Mediation* m = Mediation::instance;
    if (!m || !m->IsInterstitialAdsReady()) return;
    m->ShowInterstitialAds();
    Log::Line(std::string("AdsManager.ShowInterstitialVideo type:") + ToName(type));
    AnalyticHelper::Fad(Click_Impression::impression);
}

void AdsManager::ShowBanner() {
    // Until the remote values are loaded the field keeps its own value, which starts as true.
    if (RemoteVariables::loaded) allowBanner = RemoteVariables::allowBanner;
    if (!allowBanner || DebugBuild()) return;
    if (Mediation::instance) Mediation::instance->ShowBannerAds();
}

void AdsManager::HideBanner() {
    if (RemoteVariables::loaded) allowBanner = RemoteVariables::allowBanner;
    if (!allowBanner || DebugBuild()) return;
    if (Mediation::instance) Mediation::instance->HideBannerAds();
}
