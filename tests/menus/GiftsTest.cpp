/*
 * Opens the daily gift, the hourly gift and the free-video list as popups over a live home scene,
 * then checks the diamonds, balls and stored settings that claiming leaves behind. Time is driven,
 * not waited for: ClockAt changes a deploy setting that shifts DateTimeText::Now(), and Day counts
 * from the noon_ that SetUp records. The scene has to be loaded and the clock placed before a
 * popup is opened. Claims go through the popup's own Claim or Button_Click, while finished reward
 * videos are simulated with AdsManager::PayReward.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "app/GameServices.h"
#include "common/DateTimeText.h"
#include "content/LocalizationManager.h"
#include "gameplay/ItweenShakeEffect.h"
#include "menus/BallList.h"
#include "menus/DailyGift.h"
#include "menus/FreeVideo.h"
#include "menus/FreeVideoItem.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/PopupTemplates.h"
#include "menus/Util.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CONFIG_STRING.h"
#include "scenes/GiftPopups.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"
#include "services/AdsManager.h"

namespace {
using namespace std::chrono;
using TimePoint = system_clock::time_point;

// The gift popups over the home scene, with the device clock moved by the deploy key.
class GiftsTest : public MenuTestBase {
  protected:
    void SetUp() override {
        MenuTestBase::SetUp();
        // The two VIDEO songs are the ones the free gift list is expected to offer, and v2.mp3,
        // last here, is also expected as the list's last entry.
        SetCatalogue({{"a.mp3", "OPEN"}, {"v1.mp3", "VIDEO"}, {"b.mp3", "LOCK"}, {"v2.mp3", "VIDEO"}});
        RegisterShellPopups();
        RegisterGiftPopups();
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
        SceneManager::LoadSceneNow("Home");  // a first start: no daily gift offered by itself
        ASSERT_NE(HomeManager::instance, nullptr);
        Engine::RunFrames(2);
        noon_ = LocalTime(12, 0, 0);
    }
    void TearDown() override {
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    // Today's local time h:m:s, as the clock shows it now.
    static TimePoint LocalTime(int h, int m, int s, int dayShift = 0) {
        // Now() already carries the clock offset, so after Day(3) "today" is the shifted date.
        // That is why SetUp takes noon_ once, before a test moves the clock.
        std::time_t now = system_clock::to_time_t(DateTimeText::Now());
        std::tm tm{};
        localtime_r(&now, &tm);
        tm.tm_hour = h;
        tm.tm_min = m;
        tm.tm_sec = s;
        // mktime normalises an overflowing day: the 31st plus 1 becomes the 1st of the next month.
        tm.tm_mday += dayShift;
        // Lets mktime work out daylight saving for the new date and hour; the flag copied from now
        // could put the result an hour off.
        tm.tm_isdst = -1;
        return system_clock::from_time_t(std::mktime(&tm));
    }
    // Moves the device clock so that now is at t.
    static void ClockAt(TimePoint t) {
        std::string error;
        // The distance to t is measured on the already shifted clock, so it is added to the
        // current offset, not put in its place. With an offset of 24 and t another 24 hours ahead
        // of the shown time, 48 is stored.
        const double current = DeploySettings::GetFloat("ClockOffsetHours", 0);
        const double hours = current + duration<double>(t - DateTimeText::Now()).count() / 3600.0;
        // std::to_string keeps six decimals of an hour, so the clock lands within about 2 ms of t.
        ASSERT_TRUE(DeploySettings::Set("ClockOffsetHours", std::to_string(hours), error)) << error;
    }
    // Steps of 24 hours from noon, negative for earlier days. Starting at noon keeps a one-hour
    // daylight saving change from moving the result into another date.
    void Day(int d) { ClockAt(noon_ + hours(24 * d)); }

    DailyGift* OpenDaily() {
        Util::ShowPopUp("DailyGift");
        Engine::RunFrames(2);
        return DailyGift::instance;
    }
    static void Settle() { Engine::RunFrames(40); }
    // Claims today's slot through the popup; the diamonds it paid.
    int ClaimToday() {
        // The result is a difference of balances, so earlier payments don't matter: 0 means the
        // popup opened but paid nothing, and -1 means it never opened.
        const int before = core->GetDiamonds();
        DailyGift* popup = OpenDaily();
        EXPECT_NE(popup, nullptr);
        if (!popup) return -1;
        popup->Claim();
        Settle();
        // Claiming may leave the popup open or not; one still there is closed, so that the next
        // OpenDaily starts from a new one.
        if (DailyGift::instance) {
            DailyGift::instance->Close();
            Settle();
        }
        return core->GetDiamonds() - before;
    }
    // The last slot claimed, 0 to 4. The tests also meet -2, a streak that was restarted but not
    // yet claimed from; -1 here only says that nothing is stored.
    static int Stored() { return SettingsStore::GetInt(CONFIG_STRING::DailyGiftNumber, -1); }
    static void OpenAllBallsBut(int keep) {
        // Writes ids 1 to 23 in the stored form, with a comma on both sides of each: keeping 9
        // gives ",1,,2," and so on to ",8,,10,". A keep of -1 matches no id, so the whole range is
        // opened.
        std::string set;
        for (int id = 1; id < 24; ++id)
            if (id != keep) set += "," + std::to_string(id) + ",";
        SettingsStore::SetString(CONFIG_STRING::Balls, set);
    }
    // The zero point of Day(): local noon of the date on which the test began.
    TimePoint noon_;
};

TEST_F(GiftsTest, FiveDaysPayTheirSlotsThenTheStreakStartsAgain) {
    // With a single locked ball left, the day 5 reward can only be ball 9.
    OpenAllBallsBut(9);
    Day(0);
    EXPECT_EQ(DailyGift::GetActiveDay(), 0);  // a fresh install is offered day 1
    // Indexed by slot, which equals the day number for as long as no day is missed.
    const int paid[] = {10, 20, 30, 50};
    for (int d = 0; d < 4; ++d) {
        Day(d);
        EXPECT_EQ(DailyGift::GetActiveDay(), d);
        EXPECT_EQ(ClaimToday(), paid[d]) << "day " << d + 1;
        EXPECT_EQ(Stored(), d);
        EXPECT_EQ(DailyGift::GetActiveDay(), -1);  // once a day
    }
    // Day 5: the one ball still locked, shown in its slot; the player closes the popup.
    Day(4);
    DailyGift* popup = OpenDaily();
    ASSERT_EQ(popup->activedDay, 4);
    // Day 5 gives a ball instead of diamonds, so the balance has to stay the same through the
    // claim.
    const int before = core->GetDiamonds();
    popup->Claim();
    EXPECT_TRUE(core->IsOpenBall(9));
    EXPECT_EQ(core->GetDiamonds(), before);
    EXPECT_TRUE(popup->ballPreview->activeSelf());
    EXPECT_NE(popup->ballPreview->GetComponent<UiImage>()->sprite, nullptr);
    EXPECT_FALSE(popup->claimBtn->activeSelf());
    EXPECT_TRUE(popup->claimBtn->parent()->Find("Close")->activeSelf());
    popup->Close();
    Settle();
    // The day after day 5: day 1 again, and again later that day until it is claimed.
    Day(5);
    EXPECT_EQ(DailyGift::GetActiveDay(), 0);
    // The restart is written to the store before anything is claimed. The next call therefore
    // works from -2 and must still offer slot 0.
    EXPECT_EQ(Stored(), -2);
    EXPECT_EQ(DailyGift::GetActiveDay(), 0);
    EXPECT_EQ(ClaimToday(), 10);
}

TEST_F(GiftsTest, AMissedDayRestartsAtDayOneWithNoSlotReceived) {
    Day(0);
    EXPECT_EQ(ClaimToday(), 10);
    // Day 1 is skipped, so the last claim is two dates old and slot 1 is lost.
    Day(2);
    DailyGift* popup = OpenDaily();
    EXPECT_EQ(popup->activedDay, 0);
    EXPECT_EQ(Stored(), -2);
    for (UiImage* slot : popup->days) EXPECT_NE(slot->sprite, popup->receivedSprite);
    EXPECT_TRUE(popup->claimBtn->activeSelf());
}

TEST_F(GiftsTest, ASecondOpeningTheSameDayShowsTheCountdownAndTheDaysReceived) {
    Day(0);
    ClaimToday();
    Day(1);
    ClaimToday();
    // The claims ran frames, so the clock is set afresh: 12:30 on the date of the second claim
    // gives the countdown a known remainder.
    ClockAt(noon_ + hours(24) + minutes(30));
    DailyGift* popup = OpenDaily();
    EXPECT_EQ(popup->activedDay, -1);
    EXPECT_FALSE(popup->claimBtn->activeSelf());
    EXPECT_TRUE(popup->claimBtn->parent()->Find("Close")->activeSelf());  // a way out without the back key
    EXPECT_EQ(popup->days[0]->sprite, popup->receivedSprite);
    EXPECT_EQ(popup->days[1]->sprite, popup->receivedSprite);
    EXPECT_NE(popup->days[2]->sprite, popup->receivedSprite);
    // 12:30:00 leaves 11 : 29 : 59 until midnight (the frames run on, so a second may pass).
    const std::string shown = popup->countDownText->text;
    EXPECT_TRUE(shown == "11 : 29 : 59" || shown == "11 : 29 : 58") << shown;
    const int before = core->GetDiamonds();
    // Claim is called directly although its button is hidden: it has to refuse by itself when
    // activedDay is -1.
    popup->Claim();  // nothing to claim
    EXPECT_EQ(core->GetDiamonds(), before);
}

TEST_F(GiftsTest, AClockSetBackNeverPaysTwice) {
    Day(0);
    EXPECT_EQ(ClaimToday(), 10);
    // Kept to show that the refused claim leaves the date alone. Were it rewritten to the earlier
    // day, going back to Day(0) would look like a new day and pay again.
    const std::string stored = SettingsStore::GetString(CONFIG_STRING::DailyGiftDate, "");
    Day(-1);  // the clock a day back: before the last claim
    EXPECT_EQ(DailyGift::GetActiveDay(), -1);
    EXPECT_EQ(ClaimToday(), 0);
    EXPECT_EQ(SettingsStore::GetString(CONFIG_STRING::DailyGiftDate, ""), stored);
    ClockAt(noon_ - minutes(30));  // earlier the same day
    EXPECT_EQ(DailyGift::GetActiveDay(), -1);
    Day(0);
    EXPECT_EQ(DailyGift::GetActiveDay(), -1);
    Day(1);
    EXPECT_EQ(DailyGift::GetActiveDay(), 1);  // the streak goes on once the clock is past
}

TEST_F(GiftsTest, DayBoundariesAndUnreadableDates) {
    // 23:59 yesterday to 00:01 today is one day.
    const TimePoint midnight = LocalTime(0, 0, 0, 1);
    // DaysBetween counts changes of date, not spans of 24 hours: two minutes across midnight make
    // 1, while nearly 23 hours inside one date make 0.
    EXPECT_EQ(DailyGift::DaysBetween(midnight - minutes(1), midnight + minutes(1)), 1);
    EXPECT_EQ(DailyGift::DaysBetween(midnight - hours(23), midnight - minutes(1)), 0);
    ClockAt(midnight + minutes(1));
    // Writes the slot number and its time directly, as if slot 1 had been claimed at 23:59; two
    // minutes later slot 2 is due.
    config->SetDailyGift(1, midnight - minutes(1));
    EXPECT_EQ(DailyGift::GetActiveDay(), 2);
    // A date text that can't be read back counts as no gift taken: the next day is offered.
    SettingsStore::SetString(CONFIG_STRING::DailyGiftDate, "24/12/2026 nonsense");
    EXPECT_EQ(DailyGift::GetActiveDay(), 2);
}

TEST_F(GiftsTest, DayFiveWithEveryBallOpenPays150) {
    OpenAllBallsBut(-1);
    Day(0);
    // Slot 3 taken yesterday makes slot 4 today's offer, without playing through the four days
    // before it.
    config->SetDailyGift(3, noon_ - hours(24));
    EXPECT_EQ(ClaimToday(), 150);
    EXPECT_EQ(Stored(), 4);
}

TEST_F(GiftsTest, HourlyGiftPaysFiveOncePerHalfHour) {
    // 1799 s is 29 minutes and 59 seconds. A fraction is cut off, not rounded up, and both parts
    // are padded to two digits.
    EXPECT_EQ(FreeVideoItem::Countdown(1799), "29 : 59");
    EXPECT_EQ(FreeVideoItem::Countdown(1799.9), "29 : 59");
    EXPECT_EQ(FreeVideoItem::Countdown(60), "01 : 00");
    FreeVideo::ShowPopUp();
    Engine::RunFrames(2);
    ASSERT_NE(FreeVideo::instance, nullptr);
    // Found by object name, because the hourly gift is not among the entries of buttonList.
    auto* hourly = FreeVideo::instance->gameObject()->FindDeep("HOURLY")->GetComponent<FreeVideoItem>();
    ASSERT_NE(hourly, nullptr);
    EXPECT_TRUE(ItweenShakeEffect::GiftDue());  // a fresh install may take it at once
    EXPECT_EQ(hourly->text->text, LocalizationManager::Get("FREE"));
    const int before = core->GetDiamonds();
    hourly->Button_Click();
    EXPECT_EQ(core->GetDiamonds(), before + 5);
    hourly->Button_Click();  // not ready: nothing
    EXPECT_EQ(core->GetDiamonds(), before + 5);
    // The payment was checked without a frame in between; the colour is read after one, when the
    // item has had a chance to update.
    Engine::RunFrames(1);
    EXPECT_EQ(hourly->giftImg->color, hourly->giftColorInactive);
    // Taken from the store and not from Now(), so the limits below are measured from the saved
    // time of the gift.
    const TimePoint taken = *DateTimeText::Parse(SettingsStore::GetString(CONFIG_STRING::HourlyGiftTime, ""));
    ClockAt(taken + seconds(1));
    Engine::RunFrames(1);
    EXPECT_TRUE(hourly->text->text == "29 : 59" || hourly->text->text == "29 : 58") << hourly->text->text;
    // 1799 and 1801 stand one second either side of the 1800 s wait, so the little time that
    // passes while the test runs does not decide the result.
    ClockAt(taken + seconds(1799));
    EXPECT_FALSE(ItweenShakeEffect::GiftDue());
    hourly->Button_Click();
    EXPECT_EQ(core->GetDiamonds(), before + 5);
    ClockAt(taken + seconds(1801));
    EXPECT_TRUE(ItweenShakeEffect::GiftDue());
    Engine::RunFrames(1);
    EXPECT_EQ(hourly->text->text, LocalizationManager::Get("FREE"));
    EXPECT_EQ(hourly->giftImg->color, hourly->giftColor);
    hourly->Button_Click();
    EXPECT_EQ(core->GetDiamonds(), before + 10);
    ClockAt(taken - hours(2));  // the clock set back: no gift until it passes the last one again
    EXPECT_FALSE(ItweenShakeEffect::GiftDue());
}

TEST_F(GiftsTest, FreeGiftListHoldsTheLockedVideoBallsAndVideoSongs) {
    struct Case {
        const char* balls;
        std::vector<std::string> names;
    };
    // The number in a name is the entry's place in the list, not a ball or song id. In the second
    // case balls 7 and 20 are open, so three of the five video balls remain at 1 to 3 and the
    // songs move up to 4 and 5. The third case opens all five, leaving the songs right after the
    // diamonds.
    const Case cases[] = {
        {"", {"DIAMOND0", "BALL1", "BALL2", "BALL3", "BALL4", "BALL5", "SONG6", "SONG7"}},
        {",7,,20,", {"DIAMOND0", "BALL1", "BALL2", "BALL3", "SONG4", "SONG5"}},
        {",6,,7,,10,,15,,20,", {"DIAMOND0", "SONG1", "SONG2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balls);
        // Set before the popup opens, since the list is expected to reflect the balls open at that
        // moment.
        SettingsStore::SetString(CONFIG_STRING::Balls, c.balls);
        FreeVideo::ShowPopUp();
        Engine::RunFrames(2);
        ASSERT_NE(FreeVideo::instance, nullptr);
        std::vector<std::string> names;
        for (FreeVideoItem* item : FreeVideo::instance->buttonList) names.push_back(item->gameObject()->name());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(FreeVideo::instance->buttonList.back()->idString, "v2.mp3");
        FreeVideo::instance->Close();
        Settle();
    }
}

TEST_F(GiftsTest, ABallWonInTheFreeGiftsOverTheBallsTabShowsOpenThere) {
    HomeManager::instance->ShowBallList();
    Settle();
    BallList* list = BallList::instance;
    ASSERT_NE(list, nullptr);
    list->Click(7);
    ASSERT_TRUE(list->videoBtn->activeSelf());
    FreeVideo::ShowPopUp();  // the top bar's gift button, over the tab
    Engine::RunFrames(2);
    // Index 0 is the diamond gift and the locked video balls follow it; the check on idInt stops
    // the test if that order changes.
    FreeVideoItem* ball = FreeVideo::instance->buttonList[2];  // ball 7
    ASSERT_EQ(ball->idInt, 7);
    ball->Button_Click();
    // Stands for a video watched to its end. The result tells whether a handler took the reward.
    ASSERT_TRUE(AdsManager::PayReward(VIDEOREWARD::UNLOCKBALL, nullptr));
    // No frame runs after the reward, so the tab underneath must have been refreshed within the
    // PayReward call.
    EXPECT_FALSE(list->balls[7]->Find("Lock")->activeSelf());
    EXPECT_FALSE(list->videoBtn->activeSelf()) << "no second video for a ball already won";
    EXPECT_FALSE(list->purchaseBtn->activeSelf());
}

TEST_F(GiftsTest, AWatchedVideoUnlocksTheFreeGiftClickedLast) {
    FreeVideo::ShowPopUp();
    Engine::RunFrames(2);
    FreeVideo* popup = FreeVideo::instance;
    ASSERT_NE(popup, nullptr);
    FreeVideoItem* ball = popup->buttonList[2];  // ball 7
    ASSERT_EQ(ball->type, FREEVIDEO_TYPE::BALL);
    ball->Button_Click();
    // The reward names only its kind, not which ball it is for, so the popup has to remember the
    // entry clicked last.
    EXPECT_EQ(popup->currentIndex, 2);
    bool reported = false;
    // Searches the recent events instead of just the last one, so the test does not depend on what
    // else the click reports.
    for (const auto& e : AnalyticsService::Recent())
        reported = reported || (e.at("event") == "FreeVideo_Click_Normal" && e["params"]["Type"] == "BALL");
    EXPECT_TRUE(reported);
    ASSERT_TRUE(AdsManager::PayReward(VIDEOREWARD::UNLOCKBALL, nullptr));
    EXPECT_TRUE(core->IsOpenBall(7));
    EXPECT_TRUE(ball->Unlocked());
    EXPECT_EQ(core->GetSelectedBall(), 0);  // unlocked, chosen on its next click
    FreeVideoItem* song = popup->buttonList.back();
    song->Button_Click();
    ASSERT_TRUE(AdsManager::PayReward(VIDEOREWARD::UNLOCKSONG, nullptr));
    // The catalogue type passed in is still VIDEO; the OPEN answer has to come from the saved
    // progress.
    EXPECT_EQ(core->GetSongType("v2.mp3", "VIDEO"), SONGTYPE::OPEN);
    popup->Close();
    Settle();
    // Closed: the unlock videos are no longer the free gifts' to pay.
    EXPECT_FALSE(AdsManager::PayReward(VIDEOREWARD::UNLOCKTHEME, nullptr));
}

}  // namespace
