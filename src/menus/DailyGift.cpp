/*
 * Offers one gift per local calendar day and pays it out. GetActiveDay compares the stored date
 * and slot number with today and yields the slot due; Start keeps that in activedDay and lays out
 * the popup from it, and Update runs a countdown only when nothing is due. Claim pays, stores the
 * new slot and date, then sets activedDay to -1 so a second press does nothing. The stored pair is
 * the streak's only memory, so it has to be written with each claim.
 */
#include "menus/DailyGift.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "menus/BallList.h"
#include "menus/TopBar.h"
#include "menus/Util.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "services/AnalyticsEnums.h"

namespace {
std::tm Local(std::chrono::system_clock::time_point t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return tm;
}

// Days since the civil epoch of a local date, so a day of 23 or 25 hours still counts as one.
long DayNumber(const std::tm& tm) {
    int y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
    // January and February count as the end of the previous year, so a leap day is the last day of
    // its year and shifts no other month.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Days before the month, counted from March: April gives (153 * 1 + 2) / 5 = 31.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Only differences of these numbers are used, so their origin does not matter. 29 February
    // 2024 gives 739250 and 1 March 2024 gives 739251, one day apart.
    return era * 146097 + doe;
}
}  // namespace

// Counts date changes, not elapsed hours: from 23:59 to 00:01 is 1, and from 00:01 to 23:59 of the
// same day is 0.
int DailyGift::DaysBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
    return static_cast<int>(DayNumber(Local(to)) - DayNumber(Local(from)));
}

// More than a query: a broken or finished streak is rewritten in the configuration here. A stored
// 2 from yesterday offers slot 3; a stored 4 from yesterday would give 5, which is no slot, so it
// falls through to the reset.
int DailyGift::GetActiveDay() {
    Configuration* config = Configuration::instance;
    if (!config) return -1;
    const auto now = Configuration::Now();
    const auto date = config->GetDailyGiftDate();
    const int number = config->GetDailyGiftNumber();
    if (date > now) return -1;  // the clock was set back: nothing until it passes the last claim
    const int n = DaysBetween(date, now);
    if (n <= 0) return -1;  // claimed today
    if (n == 1) {
        // After a reset the stored number is -2, and -2 + 1 is lifted to 0, so the first slot
        // stays on offer.
        const int next = std::max(0, number + 1);
        if (next < kDays) return next;
    }
    // A missed day, or day 5 claimed yesterday: the streak starts again. The date becomes
    // yesterday so later calls today offer day 1 too.
    config->SetDailyGift(-2, now - std::chrono::hours(24));
    return 0;
}

void DailyGift::Awake() {
    instance = this;
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::DAILY_GIFT, true);
}

void DailyGift::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Slots out of range, slots without an image and a missing sprite are skipped, so callers need not
// check.
void DailyGift::MarkReceived(int slot) {
    if (slot >= 0 && slot < kDays && days[static_cast<std::size_t>(slot)] && receivedSprite)
        days[static_cast<std::size_t>(slot)]->sprite = receivedSprite;
}

void DailyGift::Start() {
    activedDay = GetActiveDay();
    if (diamonEffect) {
        diamonEffect->SetActive(activedDay != -1);
        if (activedDay != -1 && days[static_cast<std::size_t>(activedDay)]) {
            diamonEffect->SetParent(days[static_cast<std::size_t>(activedDay)]->gameObject());
            diamonEffect->SetSiblingIndex(0);
            if (auto* rt = diamonEffect->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
        }
    }
    if (claimBtn) {
        claimBtn->SetActive(activedDay != -1);
        // Nothing to claim: the popup still needs a way out besides the back key.
        if (SceneObject* parent = claimBtn->parent())
            if (SceneObject* close = parent->Find("Close")) close->SetActive(activedDay == -1);
    }
    if (countDownText) countDownText->gameObject()->SetActive(activedDay == -1);
    // When the first slot is due a new streak begins and no slot is marked. Otherwise the stored
    // number is the last slot claimed: with 2 stored, slots 0 to 2 are marked, whether slot 3 is
    // due or today's gift is already taken.
    const int last = activedDay == 0 ? -1 : (Configuration::instance ? Configuration::instance->GetDailyGiftNumber() : -1);
    for (int i = 0; i <= last && i < kDays; ++i) MarkReceived(i);
    Log::Line("DailyGift.Start activedDay:" + std::to_string(activedDay));
}

void DailyGift::Update() {
    if (activedDay != -1 || !countDownText) return;
    const std::tm tm = Local(Configuration::Now());
    char buf[48];
    // Time left to local midnight: at 21:15:30 it shows 02 : 44 : 29. The clamp keeps a leap
    // second (tm_sec 60) from printing a negative number.
    std::snprintf(buf, sizeof buf, "%02d : %02d : %02d", 23 - tm.tm_hour, 59 - tm.tm_min, std::max(0, 59 - tm.tm_sec));
    countDownText->SetText(buf);
}

void DailyGift::DayClicked(int slot) {
    if (slot == activedDay) Claim();
}

// Without CoreData nothing is paid and the stored streak stays as it was, so the gift remains due.
void DailyGift::Claim() {
    if (diamonEffect) diamonEffect->SetActive(false);
    if (activedDay < 0 || !CoreData::instance) return;
    const int slot = activedDay;
    MarkReceived(slot);
    UiImage* day = days[static_cast<std::size_t>(slot)];
    if (slot == kDays - 1) {
        std::vector<int> locked;
        const int balls = static_cast<int>(CoreData::instance->ballGradient.size());
        // Starts at 1, so ball 0 is never a prize.
        for (int id = 1; id < balls; ++id)
            if (!CoreData::instance->IsOpenBall(id)) locked.push_back(id);
        if (!locked.empty()) {
            const int id = locked[static_cast<std::size_t>(Random::Range(0, static_cast<int>(locked.size())))];
            if (ballPreview && day) {
                ballPreview->SetParent(day->gameObject());
                if (auto* rt = ballPreview->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 8};
                if (auto* img = ballPreview->GetComponent<UiImage>()) img->sprite = BallList::IconOf(id);
                ballPreview->SetActive(true);
                StartCoroutine(Sparkle());
            }
            // Outside the preview's condition, so the ball is opened even when there is no picture
            // to show it with.
            CoreData::instance->SetOpenBall(id, true);
            if (day)
                if (SceneObject* image = day->gameObject()->Find("Image")) image->SetActive(false);
            if (diamonEffect) diamonEffect->SetActive(true);
            Log::Line("DailyGift.Claim day:5 ball:" + std::to_string(id));
        } else {
            TopBar::UpdateDiamond(kAllBallsDiamonds, Income_Type::DAILY_GIFT);
            Log::Line("DailyGift.Claim day:5 diamonds:" + std::to_string(kAllBallsDiamonds));
        }
    } else {
        int amount = 0;
        // The slot's own label decides the amount, so changing that text changes the payment. It
        // must begin with plain digits; a missing label or one without a leading number pays 0.
        if (day)
            if (SceneObject* label = day->gameObject()->Find("diamond"))
                if (auto* text = label->GetComponent<UiText>()) amount = std::atoi(text->text.c_str());
        TopBar::UpdateDiamond(amount, Income_Type::DAILY_GIFT);
        Log::Line("DailyGift.Claim day:" + std::to_string(slot + 1) + " diamonds:" + std::to_string(amount));
    }
    // Saved after the payment: the slot becomes the stored number, so tomorrow GetActiveDay offers
    // the one after it.
    if (Configuration::instance) Configuration::instance->SetDailyGift(slot, Configuration::Now());
    // The last day keeps the popup open to show the prize, so the claim button gives way to the
    // close button; the other days close at once.
    if (slot == kDays - 1) {
        Util::PlayButtonSound();
        if (claimBtn) {
            claimBtn->SetActive(false);
            if (SceneObject* parent = claimBtn->parent())
                if (SceneObject* close = parent->Find("Close")) close->SetActive(true);
        }
    } else {
        Close();
    }
    activedDay = -1;
}

TimedTask DailyGift::Sparkle() {
    // The day-5 ball arrives with a burst of light from behind it.
    SceneObject* glow = ballPreview && ballPreview->childCount() > 0 ? ballPreview->child(0) : nullptr;
    if (!glow) co_return;
    glow->SetActive(true);
    auto* rt = glow->GetComponent<RectTransform>();
    auto* img = glow->GetComponent<UiImage>();
    // Runs for one second of unscaled time, so a paused game does not hold it. The glow grows from
    // 0.6 to about 1.8 times its size while its alpha falls from 1 to about 0.4.
    for (float t = 0; t < 1; t += Time::unscaledDeltaTime) {
        if (rt) rt->SetLocalScale({0.6f + t * 1.2f, 0.6f + t * 1.2f});
        if (img) img->SetRendererAlpha(1 - t * 0.6f);
        co_await NextFrame{};
    }
}
