/*
 * Runs a video ad through its states: Load starts the wait, Step settles it as Loaded or back to
 * Idle, Show puts up the screen, and Close or Destroy ends in Closed. While the ad shows, Step
 * compares the time since Show with the settings to end the video, pay the reward, close the ad
 * and refresh the widgets. Close raises onAdClosed and Destroy raises nothing. The ads share
 * g_ducks, which holds the sound down and answers AnyShowing.
 */
#include "platform/ads/FullScreenAd.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdKitRegistry.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/TextureGenerator.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiText.h"

namespace {
using F = UiFactory;

// Sound under a playing video.
constexpr float kDuckedGain = 0.15f;
int g_ducks = 0;  // full-screen ads on the screen now

// Counted, so overlapping ads work: with two up the gain is 0.15, it stays there when one leaves,
// and returns to 1 with the last. Each Duck(true) in Show needs exactly one Duck(false), which is
// why Close and Destroy give it only from Showing.
void Duck(bool on) {
    g_ducks = std::max(0, g_ducks + (on ? 1 : -1));
    AudioOutput::SetMasterGain(g_ducks > 0 ? kDuckedGain : 1.0f);
}

// The border equals the corner radius, so a sliced image stretches only the straight parts and
// keeps its corners round.
UiSpritePtr Rounded(int w, int h, float r, Color fill) {
    UiSpritePtr s = UiSprite::Make(TextureGenerator::RoundedRect(w, h, r, fill));
    s->border = {r, r, r, r};
    return s;
}
}  // namespace

bool FullScreenAd::AnyShowing() { return g_ducks > 0; }

FullScreenAd::FullScreenAd(std::string unitId, bool rewarded) : unitId_(std::move(unitId)), rewarded_(rewarded) {}

// Destroy and not Close: Close calls shared_from_this, which throws once the last shared_ptr is
// gone.
FullScreenAd::~FullScreenAd() { Destroy(); }

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& unitId) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(unitId));
    AdKitRegistry::Add(ad);
    return ad;
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& unitId) {
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(unitId));
    AdKitRegistry::Add(ad);
    return ad;
}

void FullScreenAd::Load(const AdRequest& request) {
    // Only Idle and Closed pass, so the same object can load again after a failure or after it was
    // shown.
    if (state_ == State::Loading || state_ == State::Loaded || state_ == State::Showing) return;
    state_ = State::Loading;
    loadDoneAt_ = Time::unscaledTime + AdKit::settings().loadSeconds;
    Log::Line(std::string("AdKit.Load ") + (rewarded_ ? "rewarded" : "interstitial") + " unit:" +
              AdKit::Shorten(unitId_) + " test devices:" + std::to_string(request.testDevices.size()));
}

bool FullScreenAd::Show() {
    if (state_ != State::Loaded) {
        Log::Line(std::string("AdKit.Show ") + (rewarded_ ? "rewarded" : "interstitial") + " not loaded");
        return false;
    }
    state_ = State::Showing;
    shownAt_ = Time::unscaledTime;
    // Must be reset before BuildScreen, whose closing UpdateScreen reads it: left over from an
    // earlier showing, it would bring up the close button at once.
    ended_ = false;
    creativeIndex_ = AdKit::shownCount();
    AdKit::CountShown();
    BuildScreen();
    Duck(true);
    Log::Line(std::string("AdKit.Show ") + (rewarded_ ? "rewarded" : "interstitial"));
    auto self = shared_from_this();  // a handler may drop its last reference
    // Raised last, with screen, sound and state all in place, so a handler may already call Close.
    // Show still returns true then.
    onAdOpening.Emit();
    return true;
}

// Reached from the buttons, from Step and from the owner; the state check lets only the first call
// through, so onAdClosed comes once per showing.
void FullScreenAd::Close() {
    if (state_ != State::Showing) return;
    auto self = shared_from_this();
    // Logged before the state changes, because shownSeconds gives 0 outside Showing.
    Log::Line(std::string("AdKit.Close ") + (rewarded_ ? "rewarded" : "interstitial") +
              (ended_ ? " after the end" : " early, at " + std::to_string(shownSeconds()) + "s"));
    RemoveScreen();
    Duck(false);
    // Set before the event, so a handler can call Load on this same ad.
    state_ = State::Closed;
    onAdClosed.Emit();
}

// Gives up a pending load or an unused loaded ad as well, since anything but Idle becomes Closed.
// The sound comes back only if this ad was holding it down.
void FullScreenAd::Destroy() {
    if (state_ == State::Showing) Duck(false);
    RemoveScreen();
    if (state_ != State::Idle) state_ = State::Closed;
}

double FullScreenAd::shownSeconds() const { return state_ == State::Showing ? Time::unscaledTime - shownAt_ : 0; }

// Does one stage per call: the step that settles a load returns there, even if a handler has
// called Show, and the video's timing starts with the next step.
void FullScreenAd::Step(double now) {
    auto self = shared_from_this();
    const AdKit::Settings& s = AdKit::settings();
    if (state_ == State::Loading && now >= loadDoneAt_ - 1e-6) {
        // The second test makes a fill of 1 certain even when Draw gives exactly 1.
        if (AdKit::Draw() < s.fill || s.fill >= 1) {
            state_ = State::Loaded;
            onAdLoaded.Emit();
        } else {
            // Back to Idle before the event, so a handler can retry with Load straight away.
            state_ = State::Idle;
            onAdFailedToLoad.Emit("No fill");
        }
        return;
    }
    if (state_ != State::Showing) return;
    if (!ScreenAlive()) {  // the layer went with a reset of every scene object
        Close();
        return;
    }
    const double shown = now - shownAt_;
    // With the default 5 s this closes at 2.5 s. It stands before the end test, so a long frame
    // that jumps past the end still counts as a skip and earns nothing.
    if (!ended_ && s.outcome == AdKit::Outcome::Close && shown >= s.videoSeconds / 2) {
        Close();  // the viewer closes it halfway: a skip
        return;
    }
    if (!ended_ && shown >= s.videoSeconds - 1e-6) {
        // Set before the reward is raised, so the reward comes once and closable() is already true
        // in the handler.
        ended_ = true;
        Log::Line(std::string("AdKit.VideoEnded ") + (rewarded_ ? "rewarded" : "interstitial"));
        if (rewarded_) onUserEarnedReward.Emit();
        // The reward handler may have closed or destroyed the ad, and its screen with it.
        if (state_ != State::Showing) return;
    }
    // By default 5 + 2 = 7 s after Show, unless the player presses the close button sooner.
    if (ended_ && shown >= s.videoSeconds + s.closeAfterEnd) {
        Close();
        return;
    }
    UpdateScreen(shown);
}

bool FullScreenAd::ScreenAlive() const {
    return screen_ && SceneManager::Contains(screen_) && !screen_->destroyed();
}

void FullScreenAd::BuildScreen() {
    RemoveScreen();
    const AdKit::Creative c = AdKit::CreativeFor(creativeIndex_);
    UiCanvas* canvas = F::Canvas("AdScreen", AdKit::kScreenOrder);
    screen_ = canvas->gameObject();
    SceneManager::KeepAlive(screen_);
    SceneObject* root = screen_;

    // Black over everything: the video takes the whole screen and every touch.
    F::Rt(F::Image(root, "Backdrop", {0.02f, 0.02f, 0.05f, 1}))->Stretch();

    // The house ad: our own art in a rounded card.
    UiImage* card = F::Image(root, "Card", Color::FromRGBA8(0x1E, 0x17, 0x3F), Rounded(64, 64, 28, {1, 1, 1, 1}));
    card->type = UiImage::Type::Sliced;
    F::Rt(card)->SetPoint({0.5f, 0.5f}, {0, 0}, {660, 1000});
    card->raycastTarget = false;
    UiImage* pic = F::Image(card->gameObject(), "Picture", {1, 1, 1, 1}, UiSprite::Make(c.picture));
    F::Rt(pic)->SetPoint({0.5f, 1}, {0, -330}, {620, 620});
    pic->raycastTarget = false;
    UiText* title = F::Text(card->gameObject(), "Title", c.title, 64, {1, 1, 1, 1}, true);
    F::Rt(title)->SetPoint({0.5f, 0}, {0, 290}, {620, 90});
    title->bestFit = true;
    UiText* line = F::Text(card->gameObject(), "Line", c.line, 34, {1, 1, 1, 0.8f});
    F::Rt(line)->SetPoint({0.5f, 0}, {0, 220}, {600, 60});
    line->bestFit = true;
    UiImage* play = F::Image(card->gameObject(), "PlayNow", c.accent, Rounded(64, 64, 30, {1, 1, 1, 1}));
    play->type = UiImage::Type::Sliced;
    play->raycastTarget = false;
    F::Rt(play)->SetPoint({0.5f, 0}, {0, 100}, {380, 104});
    F::Rt(F::Text(play->gameObject(), "Text", "PLAY NOW", 44, {1, 1, 1, 1}, true))->Stretch();

    // The strip at the top: what this is, the countdown, later the close button.
    UiText* label = F::Text(root, "Advertisement", "Advertisement", 28, {1, 1, 1, 0.75f});
    label->alignment = TextAnchor::MiddleLeft;
    F::Rt(label)->SetPoint({0, 1}, {150, -48}, {260, 50});
    UiImage* pill = F::Image(root, "Countdown", {0, 0, 0, 0.55f}, Rounded(48, 48, 22, {1, 1, 1, 1}));
    pill->type = UiImage::Type::Sliced;
    pill->raycastTarget = false;
    F::Rt(pill)->SetPoint({1, 1}, {-130, -50}, {220, 64});
    countdown_ = F::Text(pill->gameObject(), "Text", "", 30, {1, 1, 1, 1}, true);
    F::Rt(countdown_)->Stretch(10, 0, 10, 0);

    UiButton* close = F::Button(root, "AdClose", UiSprite::Make(TextureGenerator::SoftCircle(96, 0.92f)), "X",
                                {1, 1, 1, 0.95f}, 40);
    if (SceneObject* x = close->gameObject()->Find("Text"))
        if (auto* t = x->GetComponent<UiText>()) t->color = {0.08f, 0.07f, 0.16f, 1};
    F::Rt(close)->SetPoint({1, 1}, {-60, -50}, {80, 80});
    close->onClick.Connect([this] { Close(); });
    closeButton_ = close->gameObject();
    // Hidden until UpdateScreen sees ended_. An interstitial gets no skip button, so its viewer
    // has nothing to press before the end.
    closeButton_->SetActive(false);

    if (rewarded_) {
        // Leaving a rewarded video early is allowed: it pays nothing.
        UiButton* skip = F::Button(root, "AdSkip", Rounded(48, 48, 22, {1, 1, 1, 1}), "Skip", {1, 1, 1, 1}, 28);
        if (auto* img = skip->gameObject()->GetComponent<UiImage>()) {
            img->type = UiImage::Type::Sliced;
            img->color = {1, 1, 1, 0.18f};
        }
        F::Rt(skip)->SetPoint({0, 1}, {90, -112}, {140, 56});
        skip->onClick.Connect([this] { Close(); });
        skipButton_ = skip->gameObject();
    }

    // How far the video is.
    UiImage* track = F::Image(root, "ProgressTrack", {1, 1, 1, 0.15f});
    F::Rt(track)->SetPoint({0.5f, 0}, {0, 36}, {660, 10});
    track->raycastTarget = false;
    progress_ = F::Image(track->gameObject(), "Fill", c.accent);
    progress_->type = UiImage::Type::Filled;
    progress_->fillAmount = 0;
    progress_->raycastTarget = false;
    F::Rt(progress_)->Stretch();
    // Fills in the countdown and button states now, so the first frame does not show an empty
    // pill.
    UpdateScreen(0);
}

void FullScreenAd::UpdateScreen(double shown) {
    if (!ScreenAlive()) return;
    const double length = AdKit::settings().videoSeconds;
    // Rounds up, so 0.8 s left still reads 1 and 0 appears only at the end. Taking off 1e-6 keeps
    // a 4 that came out as 4.0000000001 from reading 5.
    const int left = static_cast<int>(std::ceil(std::max(0.0, length - shown) - 1e-6));
    if (countdown_) {
        // Hides the whole pill, not just its text: the close button takes over that corner.
        countdown_->gameObject()->parent()->SetActive(!ended_);
        countdown_->SetText(rewarded_ ? "Reward in " + std::to_string(left) : std::to_string(left));
    }
    // 2.5 s of 5 gives 0.5; the clamp holds the bar full while the ended video waits to be closed.
    if (progress_) progress_->fillAmount = static_cast<float>(std::clamp(shown / length, 0.0, 1.0));
    if (closeButton_) closeButton_->SetActive(ended_);
    if (skipButton_) skipButton_->SetActive(!ended_ && shown >= 1.0);
}

// The widget pointers lead into the screen's own objects, so they are cleared together with it.
void FullScreenAd::RemoveScreen() {
    if (ScreenAlive()) SceneObject::Destroy(screen_);
    screen_ = nullptr;
    countdown_ = nullptr;
    progress_ = nullptr;
    closeButton_ = skipButton_ = nullptr;
}
