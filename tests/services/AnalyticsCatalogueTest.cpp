#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "support/CloudDbServer.h"
#include "support/ContentServer.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// Every analytics event the game promises, walked against the whole binary: each event names the
// run that must report it (with the parameters worth checking), or what it still waits on.
namespace {
using json = nlohmann::json;

enum class Scenario { FirstStart, Returning, SongList, Quests, Waiting };

struct Row {
    std::string label;  // the event as the catalogue lists it
    std::string event;  // the reported name (a prefix when prefix is set)
    bool prefix;
    Scenario run;
    json params;          // keys that must be there; a non-null value must match
    std::string waiting;  // what is missing, for Scenario::Waiting
};

// The catalogue, one entry per event (an event reported with two shapes is listed twice).
const std::vector<std::string> kCatalogue = {
    "loading",
    "First_Open_Game",
    "firstopen",
    "lvup_",
    "StartTheme_",
    "ab test",
    "session end",
    "session start",
    "session_",
    "screen",
    "Button_FreeVideo",
    "Button_Shop",
    "Button_Settings",
    "Button_DailyReward",
    "Button_Tips",
    "Button_Rate_Us",
    "Change_Language",
    "Change_Theme",
    "item_usage",
    "item_buy ball",
    "item_buy song",
    "currency_income",
    "song_start",
    "song_revival",
    "Continue",
    "song_result",
    "song_fail",
    "song_end",
    "tutorial",
    "tutorial_start",
    "tutorial_finish",
    "fad_impression",
    "interstitial_ads",
    "interstitial_ads_",
    "PreviewSong",
    "Global_Rank_View",
    "Friend_Rank_View",
    "LocalSong_Add",
    "LocalSong_Remove",
    "PushNewSong",
    "PushNewSong_Try",
    "PushNewSong_Unlock",
    "FreeVideo_Click_Normal",
    "FreeVideo_Click_Force",
    "Facebook_Share",
    "Twitter_Share",
};

const json kSong = {{"song_id", nullptr}, {"item_name", nullptr}, {"song_unlock", nullptr}};
json SongWith(json extra) {
    json p = kSong;
    p.update(extra);
    return p;
}

const std::vector<Row> kRows = {
    {"loading", "loading", false, Scenario::FirstStart, {}, ""},
    {"First_Open_Game", "First_Open_Game", false, Scenario::FirstStart, {}, ""},
    {"firstopen", "firstopen", false, Scenario::FirstStart, {}, ""},
    // the packaged catalogue opens three songs; unlocking a fourth reports the next step
    {"lvup_", "lvup_3", false, Scenario::FirstStart, {}, ""},
    {"lvup_", "lvup_4", false, Scenario::Returning, {}, ""},
    {"StartTheme_", "StartTheme_", true, Scenario::FirstStart, {}, ""},
    {"ab test", "ExpA", false, Scenario::Returning, {}, ""},
    {"session end",
     "session",
     false,
     Scenario::Returning,
     {{"country", "Desktop"}, {"duration", "12.5"}, {"play", "8"}, {"end_time", nullptr}},
     ""},
    {"session start",
     "session",
     false,
     Scenario::FirstStart,
     {{"country", "Desktop"}, {"start_time", nullptr}},
     ""},
    {"session_", "session_1", false, Scenario::FirstStart, {}, ""},
    {"session_", "session_2", false, Scenario::Returning, {}, ""},
    {"screen", "screen", false, Scenario::FirstStart, {{"item_name", "LOADING_GAME"}}, ""},
    {"screen", "screen", false, Scenario::FirstStart, {{"item_name", "CONTINUE_GAME"}}, ""},
    {"screen", "screen", false, Scenario::FirstStart, {{"item_name", "RESULT_GAME"}}, ""},
    {"screen", "screen", false, Scenario::Returning, {{"item_name", "SHOP"}}, ""},
    {"screen", "screen", false, Scenario::Returning, {{"item_name", "POPUP_CLOSE"}}, ""},
    {"screen", "screen", false, Scenario::Returning, {{"item_name", "DOWNLOAD_SONG"}}, ""},
    {"Button_FreeVideo", "Button_FreeVideo", false, Scenario::Returning, {}, ""},
    {"Button_Shop", "Button_Shop", false, Scenario::Returning, {}, ""},
    {"Button_Settings", "Button_Settings", false, Scenario::Returning, {}, ""},
    {"Button_DailyReward", "Button_DailyReward", false, Scenario::Returning, {}, ""},
    {"Button_Tips", "Button_Tips", false, Scenario::Returning, {}, ""},
    {"Button_Rate_Us", "Button_Rate_Us", false, Scenario::Returning, {}, ""},
    {"Change_Language", "Change_Language", false, Scenario::Returning, {}, ""},
    {"Change_Theme", "Change_Theme", false, Scenario::Returning, {{"ThemeID", nullptr}}, ""},
    {"item_usage",
     "item_usage",
     false,
     Scenario::Returning,
     {{"location", "BALL_LIST"}, {"item_type", "SONG"}, {"item_name", "1"}},
     ""},
    {"item_buy ball",
     "item_buy",
     false,
     Scenario::Returning,
     {{"item_type", "BALL"}, {"item_name", "1"}, {"item_value", "-20"}, {"item_id", "1"}},
     ""},
    {"item_buy song",
     "item_buy",
     false,
     Scenario::Returning,
     {{"item_type", "SONG"},
      {"item_name", "City of Glass"},
      {"item_value", "-30"},
      {"item_id", "city_of_glass.mp3"}},
     ""},
    {"currency_income",
     "currency_income",
     false,
     Scenario::FirstStart,
     {{"item_source", "ACHIEVEMENT"}, {"item_value", "20"}},
     ""},
    {"currency_income",
     "currency_income",
     false,
     Scenario::Returning,
     {{"item_source", "DAILY_GIFT"}, {"item_value", "10"}},
     ""},
    {"song_start", "song_start", false, Scenario::FirstStart, SongWith({{"song_id", "notaderepudio.mp3"}}),
     ""},
    {"song_start", "song_start", false, Scenario::Returning, SongWith({{"song_id", "city_of_glass.mp3"}}),
     ""},
    {"song_revival", "song_revival", false, Scenario::FirstStart,
     SongWith({{"song_time", nullptr}, {"revival_times", "1"}, {"revival_cost", "RewardVideo"}}), ""},
    {"Continue", "Continue", false, Scenario::FirstStart, {{"Type", "Video"}}, ""},
    {"song_result", "song_result", false, Scenario::FirstStart, kSong, ""},
    {"song_fail", "song_fail", false, Scenario::FirstStart, SongWith({{"song_time", nullptr}}), ""},
    // a five-second song played past its end reaches endless mode
    {"song_end", "song_end", false, Scenario::Returning, SongWith({{"song_id", "city_of_glass.mp3"}}), ""},
    {"tutorial", "tutorial", false, Scenario::FirstStart, {}, ""},
    {"tutorial_start", "tutorial_start", false, Scenario::FirstStart, {}, ""},
    {"tutorial_finish",
     "tutorial_finish",
     false,
     Scenario::FirstStart,
     {{"total_time", nullptr},
      {"score", nullptr},
      {"stars", nullptr},
      {"revival_times", 1},
      {"retry_times", 0}},
     ""},
    {"fad_impression", "fad_impression", false, Scenario::Returning, {{"location", nullptr}}, ""},
    {"interstitial_ads", "interstitial_ads", false, Scenario::Returning, {}, ""},
    {"interstitial_ads_", "interstitial_ads_1", false, Scenario::Returning, {}, ""},
    {"PreviewSong", "PreviewSong", false, Scenario::Returning, {{"SongName", "sunrise_drive"}}, ""},
    {"Global_Rank_View", "Global_Rank_View", false, Scenario::SongList, {{"SongName", nullptr}}, ""},
    {"Friend_Rank_View", "Friend_Rank_View", false, Scenario::SongList, {{"SongName", nullptr}}, ""},
    {"LocalSong_Add", "LocalSong_Add", false, Scenario::SongList, {{"Type", "Free"}}, ""},
    {"LocalSong_Remove", "LocalSong_Remove", false, Scenario::SongList, {}, ""},
    {"screen", "screen", false, Scenario::SongList, {{"item_name", "SELECT_LOCALSONG"}}, ""},
    {"screen", "screen", false, Scenario::SongList, {{"item_name", "UNLOCK_PUSH_SONG"}}, ""},
    {"PushNewSong", "PushNewSong", false, Scenario::SongList, {}, ""},
    {"PushNewSong_Try", "PushNewSong_Try", false, Scenario::SongList, {}, ""},
    {"PushNewSong_Unlock", "PushNewSong_Unlock", false, Scenario::SongList, {}, ""},
    // a pushed song is free: unlocking it spends nothing
    {"item_buy song",
     "item_buy",
     false,
     Scenario::SongList,
     {{"item_type", "SONG"}, {"item_value", "0"}, {"item_id", "starlight_chase.mp3"}},
     ""},
    {"FreeVideo_Click_Normal",
     "FreeVideo_Click_Normal",
     false,
     Scenario::Returning,
     {{"Type", "DIAMOND"}},
     ""},
    {"FreeVideo_Click_Force",
     "",
     false,
     Scenario::Waiting,
     {},
     "the free-gift offer the game opens by itself (nothing sets showFreeGifts to SHOW yet)"},
    {"Facebook_Share", "Facebook_Share", false, Scenario::Quests, {}, ""},
    {"Twitter_Share", "Twitter_Share", false, Scenario::Quests, {}, ""},
};

std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line, nullptr, false);
        if (e.is_object()) out.push_back(e);
    }
    return out;
}

bool Matches(const json& e, const Row& row) {
    const std::string name = e.value("event", "");
    if (row.prefix ? name.rfind(row.event, 0) != 0 : name != row.event) return false;
    const json params = e.value("params", json::object());
    for (const auto& [key, want] : row.params.items()) {
        if (!params.contains(key)) return false;
        if (!want.is_null() && params[key] != want) return false;
    }
    return true;
}

class AnalyticsCatalogueTest : public ::testing::Test {
  protected:
    TempDir content, device;
    std::map<Scenario, std::vector<json>> reported;

    // A new player's first start (tutorial run revived by a video, results, home), then a
    // returning start that goes through home, its popups, the tabs and the song list, and plays
    // a freshly unlocked song past two minutes so the end-of-run interstitial shows.
    // A third start goes through the song list: the song pushed after PushNewSongDate days is
    // tried, then unlocked by video from the popup that follows; an own mp3 is imported through
    // the file selector and removed again.
    void PlayRuns() {
        // Shares and rate links go to the system opener only with a display.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        CloudDbServer cloud;
        ASSERT_TRUE(RunProgram(
            {ContentServer::Tool(), "content", "--out", content.path(), "--seconds", "5", "--kbps", "48"}));
        ContentServer server(content.path(), content.File("port.txt"));
        const std::string base = server.BaseUrl();
        ASSERT_FALSE(base.empty());
        json remote = {{"DataVersion", "4.1"},
                       {"LanguageVersion", "2.1"},
                       {"ConfigPathNew2", base + "/songconfig.json"},
                       {"DataPath", base + "/songs/"}};
        ASSERT_TRUE(Files::WriteWhole(content.File("remote-settings.json"), remote.dump()));
        const std::vector<std::string> common = {"--headless",
                                                 "--data-dir",
                                                 device.path(),
                                                 "--set",
                                                 "RemoteSettingsUrl=" + base + "/remote-settings.json",
                                                 "--set",
                                                 "DefaultConfigPath=" + base + "/songconfig.json",
                                                 "--set",
                                                 "DefaultDataPath=" + base + "/songs/",
                                                 "--set",
                                                 "Z7KConfigUrl=" + base + "/z7kconfig.json",
                                                 "--set",
                                                 "AdKitOutcome=watch"};
        const std::string analytics = device.File("analytics.jsonl");

        auto first = common;
        first.insert(first.end(),
                     {"--seconds", "40", "--autoplay=miss:15,lift:3", "--click", "continueButton@0",
                      "--click", "ClaimPERFECT_10@22", "--click", "Home@27"});
        ASSERT_EQ(RunGame(first), 0);
        reported[Scenario::FirstStart] = ReadLines(analytics);
        std::filesystem::remove(analytics);

        // Diamonds to buy with, and a last session the background left behind.
        ASSERT_TRUE(SettingsStore::Open(device.File("prefs.db")));
        SettingsStore::SetInt("diamonds", 1000);
        SettingsStore::SetFloat("Session_Duration", 12.5f);
        SettingsStore::SetFloat("Session_Play", 8.0f);
        SettingsStore::Close();

        auto second = common;
        // Each step has its own second so a popup is gone before the next button is pressed.
        second.insert(
            second.end(),
            {"--seconds", "170", "--autoplay=miss:40", "--set", "activeABTest=true", "--set",
             "abTestName=Exp", "--click", "DailyGift@4", "--click", "Claim@5", "--click", "Shop@7", "--click",
             "Close@8", "--click", "FreeGift@10", "--click", "DIAMOND0@11", "--click", "Close@19", "--click",
             "Tips@21", "--click", "Close@22", "--click", "Settings@24", "--click", "Language@25", "--click",
             "French@26", "--click", "Close@27", "--click", "RateUs@29", "--click", "Balls@32", "--click",
             "Ball1@33", "--click", "BuyDiamonds@34", "--click", "Select@35", "--click", "Themes@37",
             "--click", "Next@38", "--click", "Select@40", "--click", "Home@42", "--click", "SongList@43",
             "--click", "Preview sunrise_drive.mp3@44", "--click", "city_of_glass.mp3@47",
             // the unlocked song, played so its run ends after the first two minutes
             "--click", "city_of_glass.mp3@118"});
        ASSERT_EQ(RunGame(second), 0);
        reported[Scenario::Returning] = ReadLines(analytics);
        std::filesystem::remove(analytics);

        const std::string music = device.File("Music");
        std::filesystem::create_directories(music);
        std::filesystem::copy_file(content.File("songs/copper_sky.mp3"), music + "/mysong.mp3");
        ASSERT_TRUE(SettingsStore::Open(device.File("prefs.db")));
        SettingsStore::SetString("first_open_time", "2020-01-01 00:00:00");
        SettingsStore::Close();
        auto third = common;
        third.insert(third.end(),
                     {"--set", "CloudDatabaseUrl=" + cloud.url(), "--set",
                      "CloudSecretFile=" + device.File("s/secrets.bin"), "--set",
                      "CloudKeyFile=" + device.File("k/cloud.key"), "--set", "CloudUseKeyring=false"});
        third.insert(third.end(),
                     {"--seconds", "70", "--autoplay=miss:3", "--set", "MusicFolder=" + music,
                      // signed in, the board asks for the friends list the first time its tab shows
                      "--click", "SignIn@3", "--type", "Ana@3.2", "--click", "SignInOk@3.5", "--click",
                      // alone on the global board: the "top a board" reward comes over it first
                      "LeaderBoard@5", "--click", "Friends@6", "--click", "Global@7", "--click",
                      "ClaimHIGHEST_SCORE@8", "--click", "Close@9.5", "--click", "SongList@14",
                      "--click", "starlight_chase.mp3@16", "--click", "Home@24", "--click", "SongList@28",
                      "--click", "Unlock@30",
                      // five songs open now: the new challenge is announced; the list stays
                      // scrolled to the pushed song, and the add row is at the top
                      "--click", "ChallengeOk@36", "--click", "UpButton@38", "--click", "Button1@40",
                      "--click", "Storage 0@42", "--click", "mysong.mp3@44", "--click", "Yes@46",
                      // the tried song's popup comes back at each list build until declined
                      "--click", "Cancel@50", "--click", "UpButton@52", "--click",
                      "Details " + music + "/mysong.mp3@55", "--click", "Remove@57"});
        ASSERT_EQ(RunGame(third), 0);
        reported[Scenario::SongList] = ReadLines(analytics);

        // The share quests at the foot of the achievements list, reached by the keys' focus ring
        // (which scrolls the list): the first key shows it on the top bar, Up wraps to the tab bar's
        // five buttons and goes on to the list's last row.
        auto fourth = common;
        fourth.insert(fourth.end(), {"--seconds", "12", "--click", "Achievements@4", "--key", "Tab@5"});
        for (const char* at : {"5.3", "5.5", "5.7", "5.9", "6.1", "6.3"}) {
            fourth.insert(fourth.end(), {"--key", std::string("Up@") + at});
        }
        fourth.insert(fourth.end(), {"--key", "Enter@6.8", "--key", "Up@7.3", "--key", "Enter@7.8"});
        ASSERT_EQ(RunGame(fourth), 0);
        reported[Scenario::Quests] = ReadLines(analytics);
        std::string log = Files::ReadAll(device.File("log.txt")).value_or("");
        clicks = log.substr(std::min(log.size(), log.rfind("SceneManager.sceneLoaded Loading")));
    }
    std::string clicks;  // the last start's log, shown when a row fails
};

const char* RunName(Scenario r) {
    switch (r) {
        case Scenario::FirstStart:
            return "first start";
        case Scenario::Returning:
            return "returning start";
        case Scenario::SongList:
            return "song list start";
        case Scenario::Quests:
            return "share quests by keys";
        case Scenario::Waiting:
            break;
    }
    return "waiting";
}

TEST_F(AnalyticsCatalogueTest, EveryCatalogueEventIsReportedByItsRun) {
    // The table itself: every catalogue event has a row, and every row belongs to the catalogue.
    for (const auto& label : kCatalogue) {
        EXPECT_TRUE(std::any_of(kRows.begin(), kRows.end(), [&](const Row& r) { return r.label == label; }))
            << label << " has no row";
    }
    for (const auto& row : kRows) {
        EXPECT_NE(std::find(kCatalogue.begin(), kCatalogue.end(), row.label), kCatalogue.end())
            << row.label << " is not in the catalogue";
        if (row.run == Scenario::Waiting) {
            EXPECT_FALSE(row.waiting.empty()) << row.label << " waits on nothing";
        }
    }

    PlayRuns();
    if (HasFatalFailure()) return;
    for (const auto& row : kRows) {
        if (row.run == Scenario::Waiting) continue;
        const auto& ev = reported[row.run];
        EXPECT_TRUE(std::any_of(ev.begin(), ev.end(), [&](const json& e) { return Matches(e, row); }))
            << "the " << RunName(row.run) << " does not report " << row.event << " with " << row.params.dump()
            << (row.run == Scenario::SongList ? "\n" + clicks : "");
    }

    // Where the order matters: the interstitial's counting events follow its impression.
    const auto& back = reported[Scenario::Returning];
    auto at = [&](const std::string& name) {
        for (std::size_t i = 0; i < back.size(); ++i)
            if (back[i].value("event", "") == name) return static_cast<int>(i);
        return -1;
    };
    const int impression = at("fad_impression");
    ASSERT_GE(impression, 0);
    EXPECT_EQ(at("interstitial_ads"), impression + 1);
    EXPECT_EQ(at("interstitial_ads_1"), impression + 2);
    // The ended session is reported before the new one starts.
    ASSERT_GE(back.size(), 2u);
    EXPECT_TRUE(back[0]["params"].contains("end_time")) << back[0];
    EXPECT_TRUE(back[1]["params"].contains("start_time")) << back[1];
}

}  // namespace
