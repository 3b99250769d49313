/*
 * Runs CoreData against the real SettingsStore, a small song catalogue and the recorded analytics
 * events, checking what it returns, what it writes and what it reports. The fixture creates
 * RemoteFilesData first; StartStore then adds CoreData, runs one frame and clears the events.
 * Values that matter at start, such as the balance, the theme order and the catalogue behind the
 * unlock count, are therefore set before StartStore. Values looked up on each call, such as the
 * selected ball or a song's state, can be changed after it.
 */
#include "progress/CoreData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "content/RemoteFilesData.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"
#include "support/ServicesTestBase.h"

namespace {

class CoreDataTest : public ServicesTestBase {
protected:
    // Fixes the two remote values that expected results depend on: theme 4 is open without being
    // in the stored set, and a ball's price of 20 appears in its purchase event as "-20".
    void SetUp() override {
        ServicesTestBase::SetUp();
        RemoteVariables::DefaultTheme = 4;
        RemoteVariables::BallPrice = 20;
        files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
    }
    // Starts the store; with a settings object first when config is set.
    CoreData* StartStore(bool withConfig = false) {
        // Configuration is created before CoreData so that it already exists when the frame below
        // runs. Without withConfig the config pointer stays null, so a test that touches config
        // must pass true.
        if (withConfig) config = SceneObject::Create("Configuration")->AddComponent<Configuration>();
        auto* cd = SceneObject::Create("CoreData")->AddComponent<CoreData>();
        // Components start in this frame. Events raised during it are cleared next, so a test sees
        // only what its own calls report.
        Engine::RunFrame();
        AnalyticsService::ClearRecent();
        return cd;
    }
    // A catalogue of (path, type, price) rows, in order.
    void SetCatalogue(std::initializer_list<std::tuple<const char*, const char*, int>> rows) {
        // Row order matters, because the current song can fall back to the first OPEN row. The
        // title is "Song " plus the path, which is what item_name holds in purchase events.
        ItemList list;
        for (auto& [path, type, price] : rows)
            list.Set(std::make_shared<Item>(path, std::string("Song ") + path, 120.f, 0.5f, price, type, 1));
        // The whole list is replaced, so a second call in the same test drops the songs of the
        // first.
        files->ReplaceSongList(std::move(list));
    }
    RemoteFilesData* files = nullptr;
    Configuration* config = nullptr;
};

TEST_F(CoreDataTest, FreshInstall) {
    SetCatalogue({{"a.mp3", "OPEN", 0}, {"b.mp3", "LOCK", 30}, {"c.mp3", "OPEN", 0}, {"d.mp3", "VIDEO", 0}});
    CoreData* cd = StartStore();
    EXPECT_EQ(cd->GetDiamonds(), 15);
    EXPECT_TRUE(cd->IsOpenBall(0));
    EXPECT_FALSE(cd->IsOpenBall(1));
    EXPECT_TRUE(cd->IsOpenTheme(0));
    EXPECT_TRUE(cd->IsOpenTheme(4));  // DefaultTheme
    EXPECT_FALSE(cd->IsOpenTheme(1));
    EXPECT_EQ(cd->GetSongType("b.mp3", "LOCK"), SONGTYPE::LOCK);
    // Only a.mp3 and c.mp3 are OPEN; the LOCK and VIDEO rows do not count.
    EXPECT_EQ(cd->SongUnlockCount(), 2);
    // The default of -1 tells a count that was never written from a stored one.
    EXPECT_EQ(SettingsStore::GetInt("SongUnlockCount", -1), 2);
    EXPECT_EQ(cd->GetSelectedBall(), 0);
    EXPECT_EQ(cd->GetBestScore("a.mp3"), 0);
    EXPECT_EQ(cd->GetSongVersion("a.mp3"), 0);
}

TEST_F(CoreDataTest, BalanceIsLoadedOnceAndWrittenOnEveryChange) {
    // Stored before the component starts, since the balance is taken from the store then. 40 - 55
    // gives the -15 below.
    SettingsStore::SetInt("diamonds", 40);
    CoreData* cd = StartStore();
    EXPECT_EQ(cd->GetDiamonds(), 40);
    cd->IncreaseDiamonds(-55);  // no lower bound
    EXPECT_EQ(cd->GetDiamonds(), -15);
    // Read from the store with no save call in between, so the change itself must write.
    EXPECT_EQ(SettingsStore::GetInt("diamonds", 0), -15);
}

TEST_F(CoreDataTest, DebugDeploymentStartsWith2000Diamonds) {
    std::string error;
    // The setting has to be in place before Configuration and CoreData are created. It turns the
    // usual starting balance of 15 into 2000.
    ASSERT_TRUE(DeploySettings::Set("isDebug", "true", error));
    EXPECT_EQ(StartStore(true)->GetDiamonds(), 2000);
}

TEST_F(CoreDataTest, BallSetMatchesWholeNumbersOnly) {
    // The text contains the digits 1 and 2, so a search for the bare number would find both. An id
    // matches only with a comma on each side: ",1," is not in ",12,".
    SettingsStore::SetString("balls", ",12,");
    CoreData* cd = StartStore();
    EXPECT_FALSE(cd->IsOpenBall(1));
    EXPECT_FALSE(cd->IsOpenBall(2));
    EXPECT_TRUE(cd->IsOpenBall(12));
}

TEST_F(CoreDataTest, UnlockAllSongsOpensSongsAndOnlyOneOpensBallsAndThemesToo) {
    SetCatalogue({{"a.mp3", "LOCK", 10}});
    CoreData* cd = StartStore();
    struct Case {
        int unlockAll;
        bool song, ball, theme;
    };
    // Ball 3 and theme 3 are used because ball 0 and theme 4 are open in any case and would hide
    // the difference. The value changes after the start, so it must be read on each call.
    for (Case c : {Case{0, false, false, false}, Case{1, true, true, true}, Case{2, true, false, false}}) {
        RemoteVariables::UnlockAllSongs = c.unlockAll;
        SCOPED_TRACE(c.unlockAll);
        EXPECT_EQ(cd->GetSongType("a.mp3", "LOCK") == SONGTYPE::OPEN, c.song);
        EXPECT_EQ(cd->IsOpenBall(3), c.ball);
        EXPECT_EQ(cd->IsOpenTheme(3), c.theme);
    }
}

TEST_F(CoreDataTest, SongStateTexts) {
    CoreData* cd = StartStore();
    // A song's state is stored under its bare path. The lookup goes from the stored text to the
    // type passed in, and ends at LOCK when neither is a known type.
    SettingsStore::SetString("stored.mp3", "OPEN");
    SettingsStore::SetString("empty.mp3", "");
    SettingsStore::SetString("odd.mp3", "SOMETHING");
    EXPECT_EQ(cd->GetSongType("stored.mp3", "LOCK"), SONGTYPE::OPEN);   // the player's state wins
    EXPECT_EQ(cd->GetSongType("fresh.mp3", "VIDEO"), SONGTYPE::VIDEO);  // untouched: the catalogue's
    EXPECT_EQ(cd->GetSongType("empty.mp3", "PUSH"), SONGTYPE::PUSH);
    EXPECT_EQ(cd->GetSongType("odd.mp3", "HIDE"), SONGTYPE::HIDE);      // unknown stored state
    EXPECT_EQ(cd->GetSongType("fresh.mp3", "NEWKIND"), SONGTYPE::LOCK);  // unknown everywhere
}

TEST_F(CoreDataTest, UnlockingASongCountsItReportsItAndGivesItTheNextThemeOfTheOrder) {
    SetCatalogue({{"a.mp3", "OPEN", 0}, {"b.mp3", "OPEN", 0}, {"c.mp3", "LOCK", 30}, {"d.mp3", "VIDEO", 0}});
    // Eight entries, two counted songs per entry, so the walk repeats after 16 songs.
    SettingsStore::SetString("ThemeArray", "3,6,1,0,5,2,7,4");
    CoreData* cd = StartStore();
    cd->SetOpenSong("c.mp3", true);

    EXPECT_EQ(SettingsStore::GetString("c.mp3", ""), "OPEN");
    EXPECT_EQ(cd->SongUnlockCount(), 3);  // the two open ones and this one, counted once
    // b = ((3 - 1) rem 16) div 2 = 1: the second entry of the order.
    EXPECT_EQ(SettingsStore::GetInt("c.mp3selected_theme", -1), 6);
    // The event carries the price as a negative text, 30 becoming "-30", because diamonds leave
    // the balance. The title comes from the catalogue item.
    auto buy = LastEvent("item_buy");
    ASSERT_FALSE(buy.is_null());
    EXPECT_EQ(buy["params"], (nlohmann::json{{"item_type", "SONG"},
                                             {"item_name", "Song c.mp3"},
                                             {"item_value", "-30"},
                                             {"item_id", "c.mp3"}}));
    // The event name ends in the new unlock count, here 3.
    EXPECT_FALSE(LastEvent("lvup_3").is_null());

    // A video song is not paid for with diamonds.
    cd->SetOpenSong("d.mp3", false);
    EXPECT_EQ(LastEvent("item_buy")["params"]["item_value"], "0");
    EXPECT_EQ(cd->SongUnlockCount(), 4);

    // Cleared so that an empty list proves the repeated call reported nothing. A second unlock
    // must not raise the count either, since the count picks the theme of the next song.
    AnalyticsService::ClearRecent();
    cd->SetOpenSong("c.mp3", true);  // already open
    EXPECT_TRUE(AnalyticsService::Recent().empty());
    EXPECT_EQ(cd->SongUnlockCount(), 4);
}

TEST_F(CoreDataTest, ThemeOfUnlockedSongsWalksTheOrderTwoByTwo) {
    // Each entry equals its own index, so the stored theme shows directly which index was
    // computed.
    SettingsStore::SetString("ThemeArray", "0,1,2");
    CoreData* cd = StartStore();
    // n counted songs -> entry ((n - 1) rem 6) div 2
    const int expected[] = {0, 0, 0, 1, 1, 2, 2, 0, 0, 1};
    // With three entries the cycle is 6 songs long: n = 3 gives 2 div 2 = 1, n = 6 gives 5 div 2 =
    // 2, and n = 7 wraps to 0. For n = 0 the result is -1 div 2, which C++ truncates to 0.
    for (int n = 0; n < 10; ++n) {
        SettingsStore::SetInt("SongUnlockCount", n);
        cd->SetSelectedThemeBySong("s.mp3", false);
        EXPECT_EQ(SettingsStore::GetInt("s.mp3selected_theme", -1), expected[n]) << "n=" << n;
    }
    // An imported song past all themes gets any entry.
    SettingsStore::SetInt("SongUnlockCount", 7);
    // The pick is random here, so only its range can be checked; twenty draws make a stray index
    // likely to show.
    for (int i = 0; i < 20; ++i) {
        cd->SetSelectedThemeBySong("/music/x.mp3", true);
        int t = SettingsStore::GetInt("/music/x.mp3selected_theme", -1);
        EXPECT_TRUE(t >= 0 && t <= 2) << t;
    }
}

TEST_F(CoreDataTest, NegativeStoredCountStillPicksAThemeOfTheOrder) {
    SettingsStore::SetString("ThemeArray", "5,6,7");
    CoreData* cd = StartStore();
    // C++ remainders keep the sign of the dividend: n = -1 gives -2 rem 6 div 2 = -1, which is no
    // valid index. For the lowest int, n - 1 would overflow. Each of these must still end at the
    // first entry, 5.
    for (int n : {-1, -5, -2147483647 - 1}) {
        SettingsStore::SetInt("SongUnlockCount", n);
        cd->SetSelectedThemeBySong("s.mp3", false);
        EXPECT_EQ(SettingsStore::GetInt("s.mp3selected_theme", -1), 5) << "n=" << n;
    }
}

TEST_F(CoreDataTest, FreshThemeOrderIsAStoredPermutationKeptAfterwards) {
    CoreData* cd = StartStore(true);
    std::vector<int> order = cd->GetThemeArray();
    ASSERT_EQ(order.size(), 8u);
    // A sorted copy equal to 0..7 proves that every theme occurs exactly once, whatever order was
    // drawn.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(8);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
    std::string text;
    for (std::size_t i = 0; i < order.size(); ++i) text += (i ? "," : "") + std::to_string(order[i]);
    EXPECT_EQ(SettingsStore::GetString("ThemeArray", ""), text);
    // Emptying the member forces the next call to go to the store. A new draw would almost surely
    // differ, with 40320 possible orders.
    cd->themeArray.clear();
    EXPECT_EQ(cd->GetThemeArray(), order);  // read back from the store, not drawn again
}

TEST_F(CoreDataTest, StoredThemeOrderOfOtherLengthIsUsedAsIs) {
    // The entry that is not a number is dropped, and the two left are kept without being filled up
    // to eight.
    SettingsStore::SetString("ThemeArray", "2,x,5");
    CoreData* cd = StartStore(true);
    EXPECT_EQ(cd->GetThemeArray(), (std::vector<int>{2, 5}));
}

TEST_F(CoreDataTest, SongThemeNoLongerInTheOrderGivesTheFirstEntry) {
    SettingsStore::SetString("ThemeArray", "2,5");
    // Theme 7 is missing from the order, so a.mp3 gets the first entry, 2. Theme 5 is still in it,
    // so b.mp3 keeps its own.
    SettingsStore::SetInt("a.mp3selected_theme", 7);
    SettingsStore::SetInt("b.mp3selected_theme", 5);
    CoreData* cd = StartStore(true);
    EXPECT_EQ(cd->GetSelectedTheme("a.mp3"), 2);
    EXPECT_EQ(cd->GetSelectedTheme("b.mp3"), 5);
    int drawn = cd->GetSelectedTheme("new.mp3");  // never assigned: drawn from the order and kept
    EXPECT_TRUE(drawn == 2 || drawn == 5);
    EXPECT_EQ(SettingsStore::GetInt("new.mp3selected_theme", -1), drawn);
    // A forced theme wins over the song's own result, which was 2 above.
    config->forceTheme = 3;
    EXPECT_EQ(cd->GetSelectedTheme("a.mp3"), 3);
}

TEST_F(CoreDataTest, ThemeAndBallChangesAreReportedOnlyWhenTheyChange) {
    CoreData* cd = StartStore(true);
    cd->SetSelectedTheme(4);  // already the default theme
    cd->SetSelectedBall(0);   // already the ball in use
    EXPECT_TRUE(AnalyticsService::Recent().empty());
    cd->SetSelectedTheme(2);
    // The event counts themes from 1, so index 2 is reported as 3, while the getter keeps the
    // index.
    EXPECT_EQ(LastEvent("Change_Theme")["params"], (nlohmann::json{{"ThemeID", 3}}));
    EXPECT_EQ(cd->GetSelectedTheme(""), 2);
    cd->SetSelectedBall(5);
    EXPECT_EQ(LastEvent("item_usage")["params"],
              (nlohmann::json{{"location", "POPUP_CLOSE"}, {"item_type", "SONG"}, {"item_name", "5"}}));
    EXPECT_EQ(cd->GetSelectedBall(), 5);
}

TEST_F(CoreDataTest, AStoredBallThereIsNoneOfPlaysBallZero) {
    CoreData* cd = StartStore();
    // Valid balls run from 0 to size - 1. The loop tries both sides of that range, and the check
    // after it proves that the last valid ball is not cut off.
    const int balls = static_cast<int>(cd->ballGradient.size());
    for (int stored : {-1, balls, 999}) {
        SettingsStore::SetInt("selected_ball", stored);
        EXPECT_EQ(cd->GetSelectedBall(), 0) << stored;
    }
    SettingsStore::SetInt("selected_ball", balls - 1);
    EXPECT_EQ(cd->GetSelectedBall(), balls - 1);
}

TEST_F(CoreDataTest, UnlockingABallAppendsItAndReportsThePrice) {
    CoreData* cd = StartStore();
    cd->SetOpenBall(3, true);
    cd->SetOpenBall(7, true);
    cd->SetOpenBall(3, true);
    cd->SetOpenBall(0, true);  // open from the start
    // Each unlock appends ",id,", which leaves a double comma between neighbours. Every id thus
    // keeps its own pair of commas, as the whole-number match needs.
    EXPECT_EQ(SettingsStore::GetString("balls", ""), ",3,,7,");
    // Four calls but two events: the second unlock of ball 3 and the one of ball 0 change nothing.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"item_buy", "item_buy"}));
    EXPECT_EQ(LastEvent("item_buy")["params"],
              (nlohmann::json{{"item_type", "BALL"}, {"item_name", "7"}, {"item_value", "-20"}, {"item_id", "7"}}));
    cd->SetOpenTheme(6, true);
    cd->SetOpenTheme(4, true);  // the default theme is open already
    EXPECT_EQ(SettingsStore::GetString("themes", ""), ",6,");
    EXPECT_TRUE(cd->IsOpenTheme(6));
    EXPECT_EQ(EventNames().size(), 2u);  // themes report nothing
}

TEST_F(CoreDataTest, CurrentSongFallsBackInOrder) {
    SetCatalogue({{"lock.mp3", "LOCK", 10}, {"open1.mp3", "OPEN", 0}, {"open2.mp3", "OPEN", 0}});
    CoreData* cd = StartStore();
    EXPECT_EQ(cd->GetCurrentSong()->path, "open1.mp3");  // nothing chosen yet
    // A chosen song is returned even while locked; being open matters only for the fallback.
    cd->SetCurrentSong("lock.mp3");
    EXPECT_EQ(cd->GetCurrentSong()->path, "lock.mp3");
    cd->SetCurrentSong("gone.mp3");  // left the catalogue
    EXPECT_EQ(cd->GetCurrentSong()->path, "open1.mp3");
    files->localSongList.PushFront(std::make_shared<Item>("/home/me/mine.mp3", "Mine", 100.f, 0.f, 0, "OPEN", 0));
    cd->SetCurrentSong("/home/me/mine.mp3");
    EXPECT_EQ(cd->GetCurrentSong()->path, "/home/me/mine.mp3");

    // With no OPEN row left, the search moves on to the imported songs, and once these are cleared
    // it ends in null, which callers have to expect.
    SetCatalogue({{"lock.mp3", "LOCK", 10}});
    cd->SetCurrentSong("gone.mp3");
    EXPECT_EQ(cd->GetCurrentSong()->path, "/home/me/mine.mp3");  // no open catalogue song: the import
    files->localSongList.Clear();
    EXPECT_EQ(cd->GetCurrentSong(), nullptr);
}

TEST_F(CoreDataTest, ScoresStarsAndVersionsArePerSong) {
    CoreData* cd = StartStore();
    cd->SetBestScore(120, "a.mp3");
    cd->SetBestStars(2, "a.mp3");
    cd->SetSongVersion("a.mp3", 3);
    // Keys are a prefix joined directly to the path, so the version of a.mp3 is under "va.mp3". A
    // song without a key reads as 0.
    EXPECT_EQ(SettingsStore::GetInt("bestscorea.mp3", 0), 120);
    EXPECT_EQ(SettingsStore::GetInt("beststarsa.mp3", 0), 2);
    EXPECT_EQ(SettingsStore::GetInt("va.mp3", 0), 3);
    EXPECT_EQ(cd->GetBestScore("b.mp3"), 0);
}

}  // namespace
