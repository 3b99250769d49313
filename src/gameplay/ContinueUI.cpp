/*
 * Runs the revive offer from its showing to one of its ends. Awake sets the price and connects the
 * buttons and the ad callbacks; each showing then picks the buttons, writes the prompt and starts
 * a countdown. Diamonds revive at once, a video revives through the reward callback, and
 * declining, skipping the video or running out of time all go through Cancel to the results
 * screen. The active state of the panel tells whether the offer is still open, and ie holds the
 * running countdown.
 */
#include "gameplay/ContinueUI.h"

#include <cmath>

#include "content/LocalizationManager.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "menus/TopBar.h"
#include "gameplay/UIController.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"
#include "services/z7k/AdsManager.h"

using Mediation = com::Z7K::MobileThird::AdsManager;

int ContinueUI::PriceOfGroup(int group) {
    switch (group) {
        case 1: return 20;
        case 2: return 30;
        case 3: return 50;
        default: return 20;
    }
}

std::string ContinueUI::Prompt(int score, int best) {
    // With a best of 50 and a score of 42 the first {0} becomes a coloured 8; a text without {0}
    // is returned as it is. A score equal to the best already gets the general prompt.
    if (score < best) {
        std::string text = LocalizationManager::Get("NEED_MORE_SCORE");
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, "<size=42><color='#00E031'> " + std::to_string(best - score) + " </color></size>");
        return text;
    }
    return LocalizationManager::Get("CONTINUE_TEXT");
}

void ContinueUI::Awake() {
    // OnEnable compares the player's diamonds with this price, so it has to be set before the
    // first showing.
    continuePrice = PriceOfGroup(services->settings->ABTestGroup(3, kPriceTest));
    if (priceText) priceText->SetText(std::to_string(continuePrice));
    if (cancelButton) cancelButton->onClick.Connect([this] { Cancel(); });
    if (continueButton) continueButton->onClick.Connect([this] { ContinueByVideo(); });
    if (continueButtonDiamond) continueButtonDiamond->onClick.Connect([this] { ContinueByDiamonds(); });
    // A watched revive video continues the run; one closed early ends the offer.
    rewardId_ = AdsManager::AddRewardHandler(VIDEOREWARD::CONTINUE, 0, [this](SceneObject*) {
        GameController* gc = hub ? hub->session : nullptr;
        if (!gc) return false;
        gc->GameContinue(SONG_PLAY_COST::RewardVideo);
        gameObject()->SetActive(false);
        return true;
    });
    // Closing comes after a completed video too: by then the offer is gone.
    skipId_ = Mediation::OnRewardedAdSkipped.Add([this](auto) {
        // The signal is not tied to one offer, so the check keeps a video shown for another reward
        // from ending this one.
        if (services->ads->Rewarding(VIDEOREWARD::CONTINUE)) Cancel();
    });
}

void ContinueUI::OnDestroy() {
    // Both callbacks hold this object's pointer and must be gone before it is.
    AdsManager::RemoveRewardHandler(rewardId_);
    Mediation::OnRewardedAdSkipped.Remove(skipId_);
}

void ContinueUI::OnEnable() {
    services->settings->SetLocation(LOCATION_NAME::CONTINUE_GAME);
    if (TopBar* top = hub ? hub->topBar : nullptr) {
        top->ToggleScore(false);
        top->ToggleDiamond(true);  // what a revive by diamonds pays from
    }
    const int diamonds = services->player->Diamonds();
    if (continueButtonDiamond) continueButtonDiamond->gameObject()->SetActive(diamonds >= continuePrice);
    if (continueButton) continueButton->gameObject()->SetActive(services->ads->Available());
    // Without the diamonds button the video one moves to the middle of the room the two share,
    // rather than leaving an empty slot under it.
    auto* video = continueButton ? continueButton->gameObject()->GetComponent<RectTransform>() : nullptr;
    auto* pay = continueButtonDiamond ? continueButtonDiamond->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (video && pay) {
        // Stored on the first showing only: later the video button may already have been moved,
        // and its place would be read wrongly. With rows at -100 and -200 the lone button stands
        // at -150.
        if (!buttonRows_) buttonRows_ = std::pair{video->anchoredPosition.y, pay->anchoredPosition.y};
        video->anchoredPosition.y =
            diamonds >= continuePrice ? buttonRows_->first : (buttonRows_->first + buttonRows_->second) / 2;
    }
    // A countdown left from an earlier showing would otherwise run beside the new one and cancel
    // the offer early.
    StopCountDown();
    ie = StartCoroutine(CountDown(kCountFrom));
    GameController* gc = hub ? hub->session : nullptr;
    const Spawner* sp = hub ? hub->track : nullptr;
    const int score = gc ? gc->score : 0;
    const int best = sp && sp->song ? services->player->BestScore(sp->song->path) : 0;
    if (continueText) continueText->SetText(Prompt(score, best));
    EventLog::Write("revive_offer", {{"score", score}, {"best", best}, {"price", continuePrice},
                                     {"diamond_button", diamonds >= continuePrice},
                                     {"video_button", continueButton && continueButton->gameObject()->activeSelf()}});
}

void ContinueUI::StopCountDown() {
    if (ie) StopCoroutine(ie);
    ie = 0;
}

TimedTask ContinueUI::CountDown(float time) {
    for (;;) {
        // The start must be a whole number, zero or more, because the loop ends only when the time
        // is within 0.01 of zero. From 3 it shows 3, 2 and 1 for a second each, then 0 for one
        // frame.
        if (std::fabs(time) < 0.01f) break;
        if (countDownText) countDownText->SetText(std::to_string(static_cast<int>(std::lround(time))));
        time -= 1;
        co_await WaitSeconds{1};
    }
    if (countDownText) countDownText->SetText("0");
    co_await NextFrame{};
    // Cleared before Cancel, whose StopCountDown would otherwise stop the very task that is
    // running it.
    ie = 0;
    Cancel();
}

void ContinueUI::Cancel() {
    if (!gameObject()->activeSelf()) return;  // already revived or declined
    StopCountDown();
    if (hub) hub->ShowGameOver();
    gameObject()->SetActive(false);
    EventLog::Write("revive_declined", {});
    GameController* gc = hub ? hub->session : nullptr;
    // Without a session there are no stars to pass, so the question is asked with an empty value
    // rather than with 0.
    if (services->settings->AdAvailable(gc ? std::optional<int>(gc->GetStars()) : std::nullopt)) {
        services->settings->SetTutorialAdOn();
        services->ads->RequestInterstitialVideo();
    }
}

void ContinueUI::ContinueByVideo() {
    if (!services->ads->Available()) return;
    services->ads->ShowRewardVideo(VIDEOREWARD::CONTINUE, true);
    services->analytics->Fire(FIRE_EVENT::Continue, {{"Type", "Video"}});
    // The panel stays open behind the video and the callbacks from Awake settle the offer; a
    // countdown still running would decline it meanwhile.
    StopCountDown();
    EventLog::Write("revive_video", {});
}

// Relies on OnEnable showing this button only when the diamonds cover continuePrice.
void ContinueUI::ContinueByDiamonds() {
    GameController* gc = hub ? hub->session : nullptr;
    if (!gc) return;
    gc->GameContinue(SONG_PLAY_COST::Diamonds);
    TopBar::UpdateDiamond(-continuePrice, Income_Type::NONE);
    services->analytics->Fire(FIRE_EVENT::Continue, {{"Type", "Diamond"}});
    gameObject()->SetActive(false);
    StopCountDown();
}
