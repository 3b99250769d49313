/*
 * Checks the exact event names and parameters that gameplay reports turn into. Each test calls a
 * reporting helper and reads the result back from the analytics service's list of recent events,
 * through EventNames for the names in order or LastEvent for the newest of one name. Whole
 * parameter objects are mostly compared, so an extra key fails as surely as a missing one.
 * Counters live in the settings store and survive ClearRecent, which empties only the event list.
 */
#include "services/AnalyticHelper.h"

#include <gtest/gtest.h>

#include "content/Item.h"
#include "content/RemoteFilesData.h"
#include "platform/scene/SceneObject.h"
#include "progress/CoreData.h"
#include "services/AppsFlyerInit.h"
#include "support/ServicesTestBase.h"

namespace {

using nlohmann::json;

class AnalyticHelperTest : public ServicesTestBase {};

TEST_F(AnalyticHelperTest, InterstitialCountBuckets) {
    // Indexed by count minus one. The label is the bound the count has not yet reached: 2 to 4
    // give 5, 5 to 9 give 10, 10 to 14 give 15, 15 gives 20, and from 16 on it is N. The fifth
    // interstitial therefore already reports 10.
    const char* expected[] = {"1", "5", "5", "5", "10", "10", "10", "10", "10", "15",
                              "15", "15", "15", "15", "20", "N", "N"};
    for (int i = 0; i < 17; ++i) {
        AnalyticsService::ClearRecent();
        AnalyticHelper::Fad(Click_Impression::impression);
        std::vector<std::string> names = EventNames();
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[0], "fad_impression");
        EXPECT_EQ(names[1], "interstitial_ads");
        EXPECT_EQ(names[2], std::string("interstitial_ads_") + expected[i]) << "interstitial " << i + 1;
    }
    // The stored count keeps rising after the label has settled on N.
    EXPECT_EQ(SettingsStore::GetInt("COUNT_interstitial_ads", 0), 17);
    AnalyticsService::ClearRecent();
    // Clicks have a counter of their own: after 17 impressions the first click still reports 1.
    AnalyticHelper::Fad(Click_Impression::click);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"fad_click", "interstitial_ads_click", "interstitial_ads_click_1"}));
    EXPECT_TRUE(AnalyticsService::Recent()[0]["params"].contains("location"));
}

TEST_F(AnalyticHelperTest, SessionCountIsTheNumberItselfUpToFifteen) {
    for (int i = 1; i <= 17; ++i) {
        AnalyticsService::ClearRecent();
        AppsFlyerInit::TrackSession();
        // Unlike the interstitial labels there are no ranges here: session 15 reports session_15
        // and session 16 is the first N.
        EXPECT_EQ(EventNames().at(0), "session_" + (i <= 15 ? std::to_string(i) : std::string("N")));
    }
}

TEST_F(AnalyticHelperTest, UnlockProgressNearTheEndOfTheCatalogue) {
    auto* files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
    SceneObject::Create("CoreData")->AddComponent<CoreData>();
    Engine::RunFrame();
    struct Case {
        int unlocked, catalogue;
        const char* event;  // nullptr: nothing reported
    };
    // A low count is reported as itself, even when it is also two short of the end, as with 10 of
    // 12. At 12 only the distance to the end matters: none left gives max, two left gives
    // maxminus2, and one or eight left report nothing.
    for (Case c : {Case{3, 20, "lvup_3"}, Case{10, 12, "lvup_10"}, Case{12, 14, "lvup_maxminus2"}, Case{12, 20, nullptr},
                   Case{12, 12, "lvup_max"}, Case{12, 13, nullptr}}) {
        ItemList list;
        for (int i = 0; i < c.catalogue; ++i)
            list.Set(std::make_shared<Item>("s" + std::to_string(i) + ".mp3", "S", 120.f, 0.f, 0, "LOCK", 1));
        files->ReplaceSongList(std::move(list));
        // Every item in the list is locked, so the progress comes from this stored count and the
        // list supplies only the catalogue size.
        SettingsStore::SetInt("SongUnlockCount", c.unlocked);
        AnalyticsService::ClearRecent();
        AppsFlyerInit::TrackLvl();
        SCOPED_TRACE(std::to_string(c.unlocked) + " of " + std::to_string(c.catalogue));
        if (c.event)
            EXPECT_EQ(EventNames(), std::vector<std::string>{c.event});
        else
            EXPECT_TRUE(EventNames().empty());
    }
    // The first-open event brings the unlock progress with it, so one call yields two events, in
    // this order.
    SettingsStore::SetInt("SongUnlockCount", 4);
    AnalyticsService::ClearRecent();
    AppsFlyerInit::TrackEvent(AppsFlyerInit::KEY::firstopen);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"firstopen", "lvup_4"}));
}

TEST_F(AnalyticHelperTest, SongReports) {
    auto* files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
    Engine::RunFrame();
    Item catalogue("beat.mp3", "Beat", 120, 0.4f, 30, "LOCK", 2);
    Item own("/home/me/Music/mine.mp3", "Mine", 100, 0, 0, "OPEN", 0);
    // The player's own song is put in the local list before it is reported. Its reports carry
    // local_song as the id and neither its path nor its title.
    files->localSongList.PushFront(std::make_shared<Item>(own));

    AnalyticHelper::Song(SONG_STATUS::song_start, catalogue, 0, 0, SONG_PLAY_COST::None);
    EXPECT_EQ(LastEvent("song_start")["params"],
              (json{{"song_id", "beat.mp3"}, {"item_name", "Beat"}, {"song_unlock", "LOCK"}}));

    AnalyticHelper::Song(SONG_STATUS::song_start, own, 0, 0, SONG_PLAY_COST::None);
    EXPECT_EQ(LastEvent("song_start")["params"], (json{{"song_id", "local_song"}}));

    AnalyticHelper::Song(SONG_STATUS::song_retry, catalogue, 0, 2, SONG_PLAY_COST::Diamonds);
    auto retry = LastEvent("song_retry")["params"];
    // Counts and costs are sent as strings, while song_time stays a number.
    EXPECT_EQ(retry["retry_times"], "2");
    EXPECT_EQ(retry["retry_cost"], "Diamonds");
    EXPECT_FALSE(retry.contains("song_time"));

    // 41.5 has an exact float form, so it still equals the double in the expected JSON after
    // widening; a value such as 41.6f would not.
    AnalyticHelper::Song(SONG_STATUS::song_revival, own, 41.5f, 1, SONG_PLAY_COST::RewardVideo);
    EXPECT_EQ(LastEvent("song_revival")["params"], (json{{"song_id", "local_song"},
                                                         {"song_time", 41.5},
                                                         {"revival_times", "1"},
                                                         {"revival_cost", "RewardVideo"}}));
}

TEST_F(AnalyticHelperTest, EconomyReports) {
    AnalyticHelper::Currency_Income(Income_Type::NONE, -30);  // a spend
    EXPECT_TRUE(AnalyticsService::Recent().empty());
    AnalyticHelper::Currency_Income(Income_Type::HOURLY_GIFT, 25);
    EXPECT_EQ(LastEvent("currency_income")["params"], (json{{"item_source", "HOURLY_GIFT"}, {"item_value", "25"}}));
    // A price is passed as a positive number and reported as a negative string. The empty id
    // leaves item_id out altogether.
    AnalyticHelper::Item_Buy(Buy_Type::LOCAL_SONG, "Mine", 12.5f, "");
    EXPECT_EQ(LastEvent("item_buy")["params"],
              (json{{"item_type", "LOCAL_SONG"}, {"item_name", "Mine"}, {"item_value", "-12.5"}}));
    AnalyticHelper::Item_Buy(Buy_Type::SONG, "Free one", 0, "f.mp3");
    // A free item must give plain 0, since negating a floating-point zero could print as -0.
    EXPECT_EQ(LastEvent("item_buy")["params"]["item_value"], "0");
}

TEST_F(AnalyticHelperTest, PlainReports) {
    AnalyticHelper::PreviewSong_Click("beat.mp3");
    // The file extension is dropped from the reported name.
    EXPECT_EQ(LastEvent("PreviewSong")["params"], (json{{"SongName", "beat"}}));
    AnalyticHelper::Rank_View(FIRE_EVENT::Global_Rank_View, "Total");
    EXPECT_EQ(LastEvent("Global_Rank_View")["params"], (json{{"SongName", "Total"}}));
    AnalyticHelper::LocalSongAdd(2);
    AnalyticHelper::LocalSongAdd(3);
    AnalyticHelper::LocalSongAdd(0);
    std::vector<std::string> kinds;
    // LastEvent would give only the newest of the three, so the whole list is walked and the kinds
    // are kept in call order.
    for (const auto& e : AnalyticsService::Recent())
        if (e["event"] == "LocalSong_Add") kinds.push_back(e["params"]["Type"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"Video", "Diamond", "Free"}));
    AnalyticHelper::FireEvent(FIRE_EVENT::Continue, {{"Type", "Video"}});
    EXPECT_EQ(LastEvent("Continue")["params"], (json{{"Type", "Video"}}));
    AnalyticHelper::ButtonClick(FIRE_EVENT::Button_Rate_Us);
    // An event without parameters carries an empty object, which does not compare equal to a JSON
    // null.
    EXPECT_EQ(LastEvent("Button_Rate_Us")["params"], json::object());
    AnalyticHelper::FireEvent(FIRE_EVENT::BannerAds_LoadFailed);
    EXPECT_EQ(LastEvent("BannerAds_LoadFailed")["params"], json::object());

    // The start event drops the figures it is given; only the finish event below reports them, and
    // as numbers, where the song reports send their counts as strings.
    AnalyticHelper::Tutorial("tutorial_start", 5, 1, 1, 1, 1);
    EXPECT_EQ(LastEvent("tutorial_start")["params"], json::object());
    AnalyticHelper::Tutorial("tutorial_finish", 63.5f, 40, 2, 1, 3);
    EXPECT_EQ(LastEvent("tutorial_finish")["params"],
              (json{{"total_time", 63.5}, {"score", 40}, {"stars", 2}, {"revival_times", 1}, {"retry_times", 3}}));
}

}  // namespace
