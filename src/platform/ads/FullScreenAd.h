#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdKit.h"
#include "platform/core/Signal.h"

class SceneObject;
class UiImage;
class UiText;

// A video ad of the kit: loaded once (taking AdKitLoadSeconds, filled with chance AdKitFill),
// shown once on a full-screen layer of its own, then closed; a new one is loaded for the next.
// Events are raised from the kit's frame step on the main thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class State { Idle, Loading, Loaded, Showing, Closed };

    Signal<> onAdLoaded;
    Signal<const std::string&> onAdFailedToLoad;
    Signal<> onAdOpening;
    Signal<> onAdClosed;
    // Rewarded videos only: the video ran to its end.
    Signal<> onUserEarnedReward;

    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    const std::string& unitId() const { return unitId_; }
    bool rewarded() const { return rewarded_; }
    State state() const { return state_; }
    bool IsLoaded() const { return state_ == State::Loaded; }
    bool IsShowing() const { return state_ == State::Showing; }

    void Load(const AdRequest& request);
    // Shows a loaded ad; false (and nothing shown) otherwise.
    bool Show();
    // The player closed it (the close or skip button); a skip before the end earns nothing.
    void Close();
    // Takes it off the screen without events (the owner let go of it).
    void Destroy();

    // Seconds shown so far, and whether the close button is up.
    double shownSeconds() const;
    bool closable() const { return ended_; }

    // One frame (the kit's step).
    void Step(double now);
    // A full-screen ad is on the screen now (the game's back key waits for it).
    static bool AnyShowing();

protected:
    FullScreenAd(std::string unitId, bool rewarded);

private:
    void BuildScreen();
    void UpdateScreen(double shown);
    void RemoveScreen();
    bool ScreenAlive() const;

    std::string unitId_;
    bool rewarded_ = false;
    State state_ = State::Idle;
    double loadDoneAt_ = 0;
    double shownAt_ = 0;
    bool ended_ = false;
    int creativeIndex_ = 0;
    // The screen, kept across scene loads.
    SceneObject* screen_ = nullptr;
    UiText* countdown_ = nullptr;
    UiImage* progress_ = nullptr;
    SceneObject* closeButton_ = nullptr;
    SceneObject* skipButton_ = nullptr;
};

class RewardedAd : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> Create(const std::string& unitId);

private:
    explicit RewardedAd(std::string unitId) : FullScreenAd(std::move(unitId), true) {}
};

class InterstitialAd : public FullScreenAd {
public:
    static std::shared_ptr<InterstitialAd> Create(const std::string& unitId);

private:
    explicit InterstitialAd(std::string unitId) : FullScreenAd(std::move(unitId), false) {}
};
