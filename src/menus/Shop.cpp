/*
 * Offers free diamonds for a rewarded video and keeps the size of that offer. The bonus lives in
 * Configuration, where 0 means not set yet, and is read through CurrentBonus. RegisterVideoRewards
 * installs two handlers: the first pays the current bonus, the second raises it if the shop is
 * open, so the player gets the amount that was on screen.
 */
#include "menus/Shop.h"

#include <cmath>

#include "content/LocalizationManager.h"
#include "content/RemoteVariables.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "services/AdsManager.h"

namespace {
std::string Plus(int n) { return "+" + std::to_string(n); }

// A tuning value of zero or less counts as missing and gives 20.
int TuningBonus() { return RemoteVariables::DiamondsVideoBonus > 0 ? RemoteVariables::DiamondsVideoBonus : 20; }
}  // namespace

int Shop::CurrentBonus() {
    if (!Configuration::instance) return TuningBonus();
    // A reference, so the fallback on the next line is stored in Configuration as well as
    // returned.
    int& bonus = Configuration::instance->diamondsVideoBonus;
    if (bonus == 0) bonus = TuningBonus();
    return bonus;
}

// With a tuning value of 20 the bonus runs 20, 25, 30, 35, 40 and then 20 again, since 45 is past
// the limit.
int Shop::NextBonus(int bonus) {
    if (bonus == 0) bonus = TuningBonus();
    const int next = bonus + 5;
    return next > 40 ? TuningBonus() : next;
}

void Shop::RegisterVideoRewards() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // First the diamonds, at the bonus shown before the video; the raise of the open screens
    // follows (the free gifts register theirs between the two).
    AdsManager::AddRewardHandler(VIDEOREWARD::GETDIAMOND, AdsManager::kPriorityFreeGift + 10, [](SceneObject*) {
        TopBar::UpdateDiamond(CurrentBonus(), Income_Type::VIDEO);
        // False leaves the reward to the handlers after this one, which the raise depends on.
        return false;
    });
    AdsManager::AddRewardHandler(VIDEOREWARD::GETDIAMOND, 0, [](SceneObject*) {
        if (instance) instance->IncreaseDiamondsVideoBonus();
        return true;
    });
}

void Shop::Awake() { instance = this; }

void Shop::Start() {
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::SHOP, true);
    if (bonusText) bonusText->SetText(Plus(CurrentBonus()));
    // SetNeedMore can run before Start; its title must not be overwritten then.
    if (title && !needMore_)
        title->SetText(LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue("SHOP") : "Shop");
}

void Shop::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Shop::SetNeedMore(int x) {
    if (!title) return;
    std::string text = LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue("NEED_MORE_DIAMONDS")
                                                     : "You need {0} more diamonds";
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(x));
    needMore_ = true;
    title->SetText(text);
    title->bestFit = true;
}

void Shop::ShowAds() {
    Util::PlayButtonSound();
    if (AdsManager::instance) AdsManager::instance->ShowRewardAds(VIDEOREWARD::GETDIAMOND, nullptr, true);
}

void Shop::IncreaseDiamondsVideoBonus() {
    const int from = CurrentBonus();
    const int to = NextBonus(from);
    // Stored before the animation starts, so the count on screen has no say in the value kept.
    if (Configuration::instance) Configuration::instance->diamondsVideoBonus = to;
    Log::Line("Shop.IncreaseDiamondsVideoBonus " + std::to_string(from) + " -> " + std::to_string(to));
    StartCoroutine(CountUp(from, to));
}

// Counts for about one second. From 20 to 25, halfway gives 22.5 and shows "+22"; capping k at 1
// makes the last frame show exactly the target. After the limit it counts down.
TimedTask Shop::CountUp(int from, int to) {
    float t = 0;
    while (t < 1) {
        t += Time::unscaledDeltaTime;  // popups run on real time
        const float k = std::min(t, 1.0f);
        if (bonusText) bonusText->SetText(Plus(static_cast<int>(from + (to - from) * k)));
        co_await NextFrame{};
    }
}
