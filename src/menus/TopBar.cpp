#include "menus/TopBar.h"

#include <cmath>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "menus/FreeVideo.h"
#include "menus/HomeManager.h"
#include "menus/Util.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiText.h"
#include "progress/CoreData.h"
#include "services/AnalyticHelper.h"

void TopBar::Awake() {
    instance = this;
}

void TopBar::OnDisable() {
    inEffect_ = 0;  // the effects end with the bar; what they held is counted when it is back
}

void TopBar::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TopBar::Start() {
    shown_ = CoreData::instance ? CoreData::instance->GetDiamonds() : 0;
    // What arrived before the first frame is already in the balance.
    updateAmount = 0;
    if (diamiondText) diamiondText->SetText(std::to_string(shown_));
    if (diamondPlusText) diamondPlusText->gameObject()->SetActive(false);
}

void TopBar::UpdateDiamond(int change, Income_Type type) {
    if (type != Income_Type::NONE) AnalyticHelper::Currency_Income(type, static_cast<float>(change));
    if (SoundManager::instance) {
        // Gains of 1 to 4 and a change of 0 make no sound.
        if (change >= 5)
            SoundManager::instance->PlayCoins();
        else if (change < 0)
            SoundManager::instance->PlayBuy();
    }
    // The balance is stored at once, whatever the label does: leaving the scene during the
    // effect must not lose the diamonds.
    if (CoreData::instance) CoreData::instance->IncreaseDiamonds(change);
    TopBar* bar = instance;
    if (!bar) return;
    if (bar->gameObject()->activeInHierarchy()) {
        bar->StartCoroutine(bar->Effect(change));
        return;
    }
    bar->Queue(change);
}

void TopBar::Queue(int change) {
    // Kept signed, so changes of both signs while hidden still end on the balance.
    const int pending = updateSign * updateAmount + change;
    updateSign = pending < 0 ? -1 : 1;
    updateAmount = std::abs(pending);
    // The step is fixed here, not in each frame: 130 at 0.02 s truncates 2.6 to 2 and gives 8.
    // Small amounts truncate to 0, and without the minimum of 1 Update would never finish.
    updateAmountFrame = 4 * static_cast<int>(Time::deltaTime * updateAmount);
    if (updateAmountFrame == 0) updateAmountFrame = 1;
}

TimedTask TopBar::Effect(int change) {
    inEffect_ += change;
    if (diamondPlusText) {
        diamondPlusText->SetText(change > 0 ? "+" + std::to_string(change)
                                            : "-" + std::to_string(std::abs(change)));
        diamondPlusText->gameObject()->SetActive(true);
        PlayDiamondPlusAnim();
    }
    co_await WaitSeconds{kEffectSeconds};
    if (diamondPlusText) diamondPlusText->gameObject()->SetActive(false);
    inEffect_ -= change;
    Queue(change);
}

void TopBar::Update() {
    // A balance changed under the bar (a cloud backup restored on sign-in) is counted to as well.
    if (CoreData::instance) {
        const int due = CoreData::instance->GetDiamonds() - inEffect_;
        const int counted = shown_ + updateSign * updateAmount;
        if (due != counted) Queue(due - counted);
    }
    if (updateAmount <= 0) return;
    updateAmount -= updateAmountFrame;
    if (updateAmount <= 0) {
        updateAmountFrame += updateAmount;  // the last step is what was left
        updateAmount = 0;
    }
    shown_ += updateAmountFrame * updateSign;
    if (diamiondText) diamiondText->SetText(std::to_string(shown_));
}

void TopBar::UpdateScore(int score) {
    if (scoreTextWhite) scoreTextWhite->SetText(std::to_string(score));
    if (scoreTextBlack) scoreTextBlack->SetText(std::to_string(score));
    PlayScorePlusAnim();
}

void TopBar::ToggleScore(bool enable) {
    if (scoreTextWhite) scoreTextWhite->gameObject()->SetActive(enable);
    if (scoreTextBlack) scoreTextBlack->gameObject()->SetActive(enable);
    // Hidden for either value of enable; ToggleDiamond(true) brings it back.
    if (diamondContainer) diamondContainer->SetActive(false);
}

void TopBar::ToggleDiamond(bool enable) {
    if (diamondContainer) diamondContainer->SetActive(enable);
}

void TopBar::GamePrepare(int score) {
    ToggleScore(true);
    // Written directly, not through UpdateScore, so the starting score shows without the punch.
    if (scoreTextWhite) scoreTextWhite->SetText(std::to_string(score));
    if (scoreTextBlack) scoreTextBlack->SetText(std::to_string(score));
}

void TopBar::ShowShop() {
    if (Util::FindPopUp("Shop")) return;
    Util::PlayButtonSound();
    Util::ShowPopUp("Shop");
    AnalyticHelper::ButtonClick(FIRE_EVENT::Button_Shop);
}

void TopBar::ShowFreeVideo() {
    AnalyticHelper::ButtonClick(FIRE_EVENT::Button_FreeVideo);
    FreeVideo::ShowPopUp();  // with the button sound, unless they are open already
}

void TopBar::ShowLeaderBoard() {
    if (HomeManager::instance) HomeManager::instance->ShowLeaderBoard();
}

namespace {
// A quick grow-and-settle of a label.
void Punch(UiText* t, float to) {
    if (!t) return;
    auto* rt = t->gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    // Stops a punch still running and returns to full size, so quick repeats don't grow from a
    // half-changed scale.
    Tween::Cancel(rt, TweenProperty::Scale);
    rt->SetLocalScale({1, 1});
    Tween::Scale(rt, {to, to}, 0.08f).SetEase(EaseType::EaseOutExpo).OnComplete([rt] {
        Tween::Scale(rt, {1, 1}, 0.15f).SetEase(EaseType::SmoothStep);
    });
}
}  // namespace

void TopBar::PlayDiamondPlusAnim() {
    Punch(diamondPlusText, 1.35f);
}

void TopBar::PlayScorePlusAnim() {
    Punch(scoreTextWhite, 1.2f);
    Punch(scoreTextBlack, 1.2f);
}
