/*
 * Starts a Configuration component against an empty or prepared settings store and checks what it
 * reads, writes and reports. Tests of persistence open a store on a temporary file, reset the
 * engine to stand for a new process, then open the same file and start again. Session tests move
 * engine time by running frames and compare the analytics events in order. Deploy settings are set
 * before the component is started, while remote variables and stored counters are changed as a
 * test goes.
 */
#include "progress/Configuration.h"

#include <gtest/gtest.h>

#include <set>

#include "common/DateTimeText.h"
#include "content/RemoteFilesData.h"
#include "platform/scene/SceneObject.h"
#include "progress/CoreData.h"
#include "services/AnalyticHelper.h"
#include "support/ServicesTestBase.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

class ConfigurationTest : public ServicesTestBase {
protected:
    Configuration* StartConfig() {
        auto* c = SceneObject::Create("Configuration")->AddComponent<Configuration>();
        // The frame lets the component's start-up work run, so callers get a Configuration whose
        // session has begun.
        Engine::RunFrame();
        return c;
    }
    // Signed difference a - b, so a date in the past gives a positive number when the current time
    // comes first.
    static double Seconds(Configuration::DateTime a, Configuration::DateTime b) {
        return std::chrono::duration<double>(a - b).count();
    }
};

TEST_F(ConfigurationTest, FreshInstall) {
    Configuration* c = StartConfig();
    EXPECT_TRUE(c->MusicIsOn());
    EXPECT_TRUE(c->SoundIsOn());
    EXPECT_TRUE(c->IntroIsOn());
    // -1 stands for no daily gift taken so far.
    EXPECT_EQ(c->GetDailyGiftNumber(), -1);
    // Gift timers never written read as a day ago, so the gifts are available at once.
    EXPECT_NEAR(Seconds(Configuration::Now(), c->GetGiftTime("hourlygift_time")), 86400, 2);
    EXPECT_NEAR(Seconds(Configuration::Now(), c->GetDailyGiftDate()), 86400, 2);
    EXPECT_TRUE(c->FreeAddSongIsOn());
    EXPECT_FALSE(c->isTutorialAdOn());
    EXPECT_EQ(c->GetDataVersion(), "4.0");
    EXPECT_EQ(c->GetLanguageVersion(), "2.0");
    EXPECT_EQ(c->GetLanguageID(), "");
    EXPECT_EQ(c->sessionID, 1);
    EXPECT_EQ(Time::targetFrameRate, 60);
    EXPECT_FALSE(Time::vSync);
}

TEST_F(ConfigurationTest, SwitchesAndFlagsPersist) {
    TempDir dir;
    // Backed by a file so that the values outlive the engine reset below.
    ASSERT_TRUE(SettingsStore::Open(dir.File("prefs.db")));
    Configuration* c = StartConfig();
    c->SetMusicOff();
    c->SetSound(false);
    c->SetIntroOff();
    c->SetFreeAddSongOff();
    c->SetTutorialAdOn();
    EXPECT_FALSE(c->musicIsOn);
    // The fallback of -1 is neither on nor off, so a key that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(SettingsStore::GetInt("music", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("sound", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("intro", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("FreeAddSong", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("TutorialAd", -1), 1);
    // The next process reads them back.
    ResetEngine(60);
    ASSERT_TRUE(SettingsStore::Open(dir.File("prefs.db")));
    // A new component has no memory of the calls above; what it reports can come only from the
    // file.
    c = StartConfig();
    EXPECT_FALSE(c->musicIsOn);
    EXPECT_FALSE(c->soundIsOn);
    EXPECT_FALSE(c->IntroIsOn());
    EXPECT_TRUE(c->isTutorialAdOn());
}

TEST_F(ConfigurationTest, GiftDatesRoundTripAndUnreadableOnesReadAsADayAgo) {
    Configuration* c = StartConfig();
    auto when = DateTimeText::Parse("2026-03-01 07:05:09").value();
    c->SetDailyGift(3, when);
    // Stored as text in whole seconds, which is why a date given to the second comes back equal.
    EXPECT_EQ(SettingsStore::GetString("dailygift_date", ""), "2026-03-01 07:05:09");
    EXPECT_EQ(c->GetDailyGiftNumber(), 3);
    EXPECT_EQ(c->GetDailyGiftDate(), when);
    c->SetGiftTime("FB_SHARE", when);
    EXPECT_EQ(c->GetGiftTime("FB_SHARE"), when);
    // Besides empty text and a plain word, these cover a day missing from the calendar, a T in
    // place of the blank, and month-first order with AM. A failed parse must not lock a gift, so
    // it counts as a day ago.
    for (const char* bad : {"", "yesterday", "2026-02-31 10:00:00", "2026-03-01T07:05:09", "3/1/2026 7:05:09 AM"}) {
        SettingsStore::SetString("TWITTER_SHARE", bad);
        EXPECT_NEAR(Seconds(Configuration::Now(), c->GetGiftTime("TWITTER_SHARE")), 86400, 2) << bad;
    }
}

TEST_F(ConfigurationTest, ReturnAfterMoreThanThirtyWholeMinutesStartsANewSession) {
    struct Case {
        std::chrono::seconds away;
        bool newSession;
    };
    // The limit works on whole minutes: 30 min 59 s is cut to 30, which is not more than 30, so
    // the first new session comes at 31 min.
    for (Case k : {Case{29min, false}, Case{30min, false}, Case{30min + 59s, false}, Case{31min, true}, Case{5h, true}}) {
        // Each case needs a fresh engine and store; otherwise the session number would carry over
        // and the checks for 1 and 2 would fail.
        ResetEngine(60);
        Clean();
        Configuration* c = StartConfig();
        c->playDuration = 12.5f;
        // At 60 frames a second, 5400 frames make 90 s.
        Engine::RunFrames(60 * 90);  // 90 s in the foreground
        Engine::ApplicationPause(true);
        // Pausing already saves the record, so a process that is killed in the background can
        // still have its session reported.
        EXPECT_NEAR(SettingsStore::GetFloat("Session_Duration", -1), 90, 0.1);
        EXPECT_FLOAT_EQ(SettingsStore::GetFloat("Session_Play", -1), 12.5f);
        AnalyticsService::ClearRecent();
        // Moving the last active time back replaces a real wait. It comes after the pause and
        // before the resume, where the time away is measured.
        c->lastActiveTime -= k.away;  // the time spent in the background
        Engine::ApplicationPause(false);
        SCOPED_TRACE(k.away.count());
        if (k.newSession) {
            EXPECT_EQ(c->sessionID, 2);
            EXPECT_EQ(c->playDuration, 0);
            auto names = EventNames();
            // The first event closes the old session and carries its duration and play time, the
            // second opens the new one, and the third carries the new number in its name.
            ASSERT_EQ(names, (std::vector<std::string>{"session", "session", "session_2"}));
            auto end = AnalyticsService::Recent()[0]["params"];
            EXPECT_NEAR(std::stod(end["duration"].get<std::string>()), 90, 0.1);
            EXPECT_EQ(end["play"], "12.5");
            EXPECT_TRUE(end.contains("end_time") && end.contains("country"));
            EXPECT_TRUE(AnalyticsService::Recent()[1]["params"].contains("start_time"));
            // Removing the record keeps the next start from reporting the same session again.
            EXPECT_FALSE(SettingsStore::HasKey("Session_Duration"));  // reported once
        } else {
            // A short absence continues the session: same number and no events.
            EXPECT_EQ(c->sessionID, 1);
            EXPECT_TRUE(AnalyticsService::Recent().empty());
        }
    }
}

TEST_F(ConfigurationTest, SessionRecordOfTheLastRunIsReportedAtTheNextStart) {
    TempDir dir;
    ASSERT_TRUE(SettingsStore::Open(dir.File("prefs.db")));
    Configuration* c = StartConfig();
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"session", "session_1"}));  // nothing to end yet
    c->playDuration = 3;
    // 120 frames at 60 a second give the 2.0 s expected in the record.
    Engine::RunFrames(120);
    Engine::Quit();
    Engine::RunFrame();  // quit: the record is written
    EXPECT_NEAR(SettingsStore::GetFloat("Session_Duration", -1), 2.0, 0.05);
    ResetEngine(60);
    ASSERT_TRUE(SettingsStore::Open(dir.File("prefs.db")));
    StartConfig();
    // The old session is closed from the stored record before the new one opens, the same order as
    // after a long pause.
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"session", "session", "session_2"}));
    EXPECT_EQ(AnalyticsService::Recent()[0]["params"]["play"], "3");
}

TEST_F(ConfigurationTest, ABTestCaseIsDrawnOnceAndKept) {
    Configuration* c = StartConfig();
    // With two cases the result is 1 or 2, never 0, and is saved under the test's name.
    int id = c->GetABTestID(2, "ThemeTest");
    EXPECT_TRUE(id == 1 || id == 2);
    EXPECT_EQ(SettingsStore::GetInt("ABTest_opThemeTest", -1), id);
    for (int seed = 0; seed < 10; ++seed) {
        // A new seed would change a fresh draw, so an unchanged id over ten seeds shows that the
        // stored one is used.
        Random::Seed(seed);
        EXPECT_EQ(c->GetABTestID(2, "ThemeTest"), id);
    }
    // Both cases come out over many devices.
    std::set<int> seen;
    // A name not seen before forces a new draw, so 40 names stand for 40 devices. With even odds,
    // the chance of getting just one case is 2 in 2^40.
    for (int i = 0; i < 40; ++i) seen.insert(c->GetABTestID(2, "T" + std::to_string(i)));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(ConfigurationTest, ABTestGroupAndItsReport) {
    std::string error;
    ASSERT_TRUE(DeploySettings::Set("activeABTest", "true", error)) << error;
    ASSERT_TRUE(DeploySettings::Set("abTestName", "Speed", error)) << error;
    Configuration* c = StartConfig();
    // Storing case 2 in advance takes the place of the random draw and makes the outcome fixed:
    // case 2 is the new variant and reports with the suffix B.
    SettingsStore::SetInt("ABTest_opSpeed", 2);
    EXPECT_TRUE(c->IsABTestNew());
    AnalyticHelper::ABTest();
    EXPECT_FALSE(LastEvent("SpeedB").is_null());
    // The stored case is still 2, so the suffix A can come only from the forced value.
    c->testCase = 1;  // forced case wins over the drawn one
    EXPECT_FALSE(c->IsABTestNew());
    AnalyticHelper::ABTest();
    EXPECT_FALSE(LastEvent("SpeedA").is_null());
    // Switching the test off outranks the forced case too, and nothing is reported.
    c->activeABTest = false;
    EXPECT_FALSE(c->IsABTestNew());
    AnalyticsService::ClearRecent();
    AnalyticHelper::ABTest();
    EXPECT_TRUE(AnalyticsService::Recent().empty());
}

TEST_F(ConfigurationTest, EndOfGameAdRules) {
    Configuration* c = StartConfig();
    SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
    SceneObject::Create("CoreData")->AddComponent<CoreData>();
    Engine::RunFrame();
    RemoteVariables::Tutorial_AdsStar = 2;
    SettingsStore::SetInt("SongUnlockCount", 2);
    // With 2 unlocked songs the stars decide: 1 is below the limit of 2, while 2 meets it.
    EXPECT_FALSE(c->isAdAvailable(1));
    EXPECT_FALSE(c->isAdAvailable());  // no game session
    EXPECT_TRUE(c->isAdAvailable(2));
    SettingsStore::SetInt("SongUnlockCount", 3);
    // A third unlocked song lifts the star condition, so even 0 stars allow an ad.
    EXPECT_TRUE(c->isAdAvailable(0));
    SettingsStore::SetInt("SongUnlockCount", 1);
    // Back at 1 unlocked song and with no stars given, the tutorial flag alone is enough.
    c->SetTutorialAdOn();
    EXPECT_TRUE(c->isAdAvailable());
}

TEST_F(ConfigurationTest, CleanDataOnFirstErasesTheStore) {
    // Written before the component starts, since the erasing happens during start-up.
    SettingsStore::SetInt("diamonds", 99);
    std::string error;
    ASSERT_TRUE(DeploySettings::Set("cleanDataOnFirst", "true", error)) << error;
    StartConfig();
    EXPECT_FALSE(SettingsStore::HasKey("diamonds"));
}

TEST_F(ConfigurationTest, PopupLocationCoversTheScreenUntilItCloses) {
    Configuration* c = StartConfig();
    // Drops the session events of the start, leaving just the screen events for the list at the
    // end.
    AnalyticsService::ClearRecent();
    c->SetCurrentLocation(LOCATION_NAME::HOME, false);
    // The second argument marks a popup: HOME is kept beneath SHOP and returns when the popup
    // closes.
    c->SetCurrentLocation(LOCATION_NAME::SHOP, true);
    EXPECT_EQ(c->GetCurrentLocation(), "SHOP");
    EXPECT_EQ(AnalyticHelper::GetDefaultParam(true)["location"], "SHOP");
    c->SetCurrentLocation(LOCATION_NAME::POPUP_CLOSE, true);
    EXPECT_EQ(c->GetCurrentLocation(), "HOME");
    EXPECT_EQ(AnalyticHelper::GetDefaultParam(true)["location"], "HOME");
    // Without the request for default parameters the result is an empty object, not null.
    EXPECT_EQ(AnalyticHelper::GetDefaultParam(false), nlohmann::json::object());
    std::vector<std::string> screens;
    for (const auto& e : AnalyticsService::Recent()) screens.push_back(e["params"]["item_name"]);
    // Closing is reported under its own name, although the current location is HOME again by then.
    EXPECT_EQ(screens, (std::vector<std::string>{"HOME", "SHOP", "POPUP_CLOSE"}));
}

}  // namespace
