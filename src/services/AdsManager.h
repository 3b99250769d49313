#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/SingleInstance.h"
#include "platform/core/Signal.h"

class SceneObject;

// What a rewarded video pays for.
enum class VIDEOREWARD : std::int32_t {
    SKIPABLE = 0,
    UNLOCKBALL = 1,
    UNLOCKTHEME = 2,
    UNLOCKSONG = 3,
    CONTINUE = 4,
    GETDIAMOND = 5,
    X2DIAMOND = 6,
    UPLOADSONG = 7,
    SKIPABLE_ENDGAME = 8,
    SKIPABLE_SCROLL = 9,
};
const char* ToName(VIDEOREWARD v);

enum class BANNER_STATUS : std::int32_t { LOADING = 0, LOADED = 1, SHOWED = 2, HIDE = 3, FAILED = 4 };

// The one place the game asks for a rewarded video and learns that it was watched; it also
// offers the end-of-run interstitial and shows or hides the banner around scene fades. Below it
// sits the ad mediation layer (com::Z7K::MobileThird::AdsManager).
//
// Asking for a video:
//     AdsManager::instance->ShowRewardAds(VIDEOREWARD::CONTINUE, nullptr, true);
// `src` is the song list item of an UNLOCKSONG request, nullptr for every other request. With
// no video ready the request waits 3 seconds behind the fader's overlay, tries once more, then
// says "REWARD_VIDEO_UNAVAILABLE".
//
// Being paid: the screen that owns a kind registers a handler once (at start, or when it is
// created, removing it when it goes):
//     auto id = AdsManager::AddRewardHandler(VIDEOREWARD::CONTINUE, 0, [](SceneObject*) {
//         if (!GameController::controller) return false;  // nobody to pay: the next may
//         GameController::controller->GameContinue(SONG_PLAY_COST::RewardVideo);
//         return true;  // paid: the walk stops
//     });
//     AdsManager::RemoveRewardHandler(id);
// When a video completes, the handlers of the requested kind run from the highest priority
// down until one returns true; each gets the request's source (nullptr once that object is
// gone). A handler that must run first and let the others follow (the free-gift screen taking
// the unlock kinds while it is open, the bonus raise after GETDIAMOND) returns false when it has
// nothing to take. Priorities in use: kPriorityFreeGift for the free-gift screen, 0 for the
// owning list or screen. A kind without a handler pays nothing.
class AdsManager : public SingleInstance<AdsManager> {
public:
    VIDEOREWARD rewardType = VIDEOREWARD::SKIPABLE;
    float adsTime = 0;  // game clock from which the interstitial pause is measured
    bool allowBanner = true;

    static constexpr int kPriorityFreeGift = 100;
    using RewardHandler = std::function<bool(SceneObject* source)>;
    using HandlerId = std::uint64_t;
    static HandlerId AddRewardHandler(VIDEOREWARD kind, int priority, RewardHandler handler);
    static void RemoveRewardHandler(HandlerId id);
    static std::size_t RewardHandlerCount(VIDEOREWARD kind);

    // The message popup, connected by whoever builds the screens (a text and follow-up action 0).
    static inline std::function<void(const std::string&)> showMessage;
    // From the layers above, connected at start: the fader's wait overlay (shown or hidden), and
    // the settings' debug switch (no ads in a debug build). The fades hide and show the banner.
    static inline std::function<void(bool shown)> waitOverlay;
    static inline std::function<bool()> debugBuild;

    // Creates the game-side object under a new kept-alive root.
    static AdsManager* Create();

    void ShowRewardAds(VIDEOREWARD type, SceneObject* src, bool wait);
    // The source of the last request, while it exists.
    SceneObject* source() const;
    // The end-of-run offer: at most once per AdsTime seconds of game clock, never with isDebug.
    void RequestInterstitialVideo();
    void ShowInterstitialVideo(VIDEOREWARD type);
    void ShowBanner();
    void HideBanner();
    // Banners never load on this platform: list screens need no room for one.
    BANNER_STATUS GetBannerStatus() const { return BANNER_STATUS::FAILED; }

    // The mediation layer's outcomes (connected while enabled).
    void RewardedVideoAdRewardedEvent();
    void RewardedVideoAdShowFailedEvent(const std::string& error);
    // Runs the handlers of a kind; true when one paid.
    static bool PayReward(VIDEOREWARD kind, SceneObject* source);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    TimedTask WaitForVideo();
    SceneObject* source_ = nullptr;
    bool requestOpen_ = false;  // a request waits for its video
    bool waiting_ = false;  // the 3-second wait runs
    std::uint64_t completedId_ = 0, skippedId_ = 0, failedId_ = 0;
};
