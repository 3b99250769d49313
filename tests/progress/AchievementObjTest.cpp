/*
 * Checks how achievement records move between LOCK, UNLOCK and RECEIVED as the counts behind them
 * change. The fixture builds the configuration, song catalogue and core data as scene components;
 * a test then loads made-up songs, changes scores, stars, open sets or counters, and lets the
 * records be evaluated again, either by an explicit check or by the setter itself. Results are
 * read from the record in memory, from the status saved in the settings, and from the list of
 * announcements the fixture collects through a signal.
 */
#include "progress/AchievementObj.h"

#include <gtest/gtest.h>

#include <chrono>

#include "content/RemoteFilesData.h"
#include "menus/AchievementItem.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "support/ServicesTestBase.h"

namespace {
using A = AchievementType;
using St = AchievementStatus;

class AchievementObjTest : public ServicesTestBase {
protected:
    void SetUp() override {
        ServicesTestBase::SetUp();
        // Set before the records are first evaluated: with 5, UNLOCK_SONG_5 is the record that
        // opens the new challenge, and several expectations below depend on that.
        RemoteVariables::Unlock_NewChallenge = 5;
        SceneObject::Create("Configuration")->AddComponent<Configuration>();
        files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
        core = SceneObject::Create("CoreData")->AddComponent<CoreData>();
        Engine::RunFrame();
        // Connected after the first frame, so the list holds only what is announced from here on,
        // in the order it is announced.
        reachedId = AchievementObj::reached().Connect([this](AchievementObj* a, bool challenge) {
            announced.push_back({a->type, challenge});
        });
    }
    void TearDown() override {
        // The signal is static and outlives the fixture, while the handler captures this; left
        // connected, it would write into a destroyed object in a later test.
        AchievementObj::reached().Disconnect(reachedId);
        ServicesTestBase::TearDown();
    }
    // n catalogue songs s0.mp3.. of which `open` are open.
    void Catalogue(int n, int open) {
        ItemList list;
        for (int i = 0; i < n; ++i)
            list.Set(std::make_shared<Item>("s" + std::to_string(i) + ".mp3", "S", 120.f, 0.5f, 10,
                                            i < open ? "OPEN" : "LOCK", 1));
        files->ReplaceSongList(std::move(list));  // the catalogue load evaluates every record
    }
    // Reads the saved status rather than the record in memory, so a test also proves that the
    // change was stored. A key that was never written reads as 0.
    St Stored(A t) { return static_cast<St>(SettingsStore::GetInt(std::string("achie_") + ToName(t), 0)); }

    RemoteFilesData* files = nullptr;
    CoreData* core = nullptr;
    Signal<AchievementObj*, bool>::Id reachedId = 0;
    std::vector<std::pair<A, bool>> announced;
};

TEST_F(AchievementObjTest, CatalogueLoadEvaluatesEveryRecordWithoutAnnouncing) {
    Catalogue(3, 1);
    // Every record must have left NONE, whether or not its goal is near, since the load evaluates
    // them all.
    for (const auto& a : core->achievementList) EXPECT_NE(Stored(a.type), St::NONE) << ToName(a.type);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(Stored(A::FB_SHARE), St::LOCK);
}

// The defaults come from different places: the catalogue's size for songs and stars (7 here), the
// number of ball gradients for balls, and a fixed 5 for themes.
TEST_F(AchievementObjTest, ATargetOfZeroTakesTheKindsDefaultTheFirstTime) {
    Catalogue(7, 2);
    EXPECT_EQ(AchievementObj::GetByType(A::UNLOCK_SONG_ALL)->value, 7);
    EXPECT_EQ(AchievementObj::GetByType(A::UNLOCK_SONG_ALL)->current, 2);
    EXPECT_EQ(AchievementObj::GetByType(A::STARS_ALL)->value, 7);
    EXPECT_EQ(AchievementObj::GetByType(A::UNLOCK_BALL_ALL)->value, static_cast<int>(core->ballGradient.size()));
    EXPECT_EQ(AchievementObj::GetByType(A::UNLOCK_THEME_ALL)->value, 5);
}

// A run played before any catalogue is there (a song played directly on a fresh folder) must
// not pay the every-song rewards: with no songs, none of them is reached.
TEST_F(AchievementObjTest, AnEmptyCatalogueReachesNoEverySongGoal) {
    const std::vector<A> everySong{A::STARS_1, A::STARS_10, A::STARS_ALL, A::UNLOCK_SONG_5, A::UNLOCK_SONG_ALL};
    AchievementObj::CheckTypes(everySong);  // as a new best on the results screen does
    for (A t : everySong) EXPECT_EQ(Stored(t), St::LOCK) << ToName(t);
    EXPECT_TRUE(announced.empty());
    // The check on the empty catalogue must not have settled the targets at 0: with four songs,
    // all open, the target becomes 4 and is reached, while STARS_ALL stays locked because no song
    // has its stars.
    Catalogue(4, 4);
    EXPECT_EQ(Stored(A::UNLOCK_SONG_ALL), St::UNLOCK);
    EXPECT_EQ(AchievementObj::GetByType(A::UNLOCK_SONG_ALL)->value, 4);
    EXPECT_EQ(Stored(A::STARS_ALL), St::LOCK);
}

TEST_F(AchievementObjTest, ThemesCountOnlyTheFirstFive) {
    Catalogue(1, 1);
    // Themes 5, 6 and 7 do not count, so 0, 1 and 2 make three of five even though more than five
    // themes are open.
    for (int id : {5, 6, 7, 1, 2}) core->SetOpenTheme(id, true);  // with 0 and DefaultTheme...
    auto* all = AchievementObj::GetByType(A::UNLOCK_THEME_ALL);
    EXPECT_EQ(all->status, St::LOCK) << all->current;
    core->SetOpenTheme(3, true);
    core->SetOpenTheme(4, true);
    // No check is called here: opening a theme evaluates the record by itself.
    EXPECT_EQ(all->status, St::UNLOCK);
    EXPECT_EQ(all->current, 5);
}

TEST_F(AchievementObjTest, OneBestScoreReachesTwoGoalsAndTheFirstListedEndsOnTop) {
    Catalogue(2, 2);
    // 260 lies past 100 and 250 but short of 500, so exactly two of the four score goals are
    // reached.
    core->SetBestScore(260, "s1.mp3");
    AchievementObj::CheckTypes({A::SCORE_100, A::SCORE_250, A::SCORE_500, A::SCORE_1000, A::STARS_1, A::STARS_10,
                                A::STARS_ALL});
    // Announced from the last kind to the first: SCORE_100's popup opens last, over the other.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0].first, A::SCORE_250);
    EXPECT_EQ(announced[1].first, A::SCORE_100);
    auto* s500 = AchievementObj::GetByType(A::SCORE_500);
    EXPECT_EQ(s500->status, St::LOCK);
    // A locked record still shows progress, here the best score of any song.
    EXPECT_EQ(s500->current, 260);
    EXPECT_EQ(s500->value, 500);
    // Reached records are not announced again.
    announced.clear();
    // A higher best on another song gives the check fresh data, yet records already at UNLOCK stay
    // silent.
    core->SetBestScore(300, "s0.mp3");
    AchievementObj::CheckTypes({A::SCORE_100, A::SCORE_250});
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(Stored(A::SCORE_100), St::UNLOCK);
}

TEST_F(AchievementObjTest, TheFifthUnlockedSongOpensTheNewChallengeWithoutReward) {
    Catalogue(8, 4);
    EXPECT_FALSE(core->CheckNewChallenge());
    const int before = core->GetDiamonds();
    // The fifth open song reaches the goal within this call. The record goes straight to RECEIVED,
    // which leaves no reward to claim, and the announcement carries true to mark the challenge.
    core->SetOpenSong("s4.mp3", true);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], (std::pair<A, bool>{A::UNLOCK_SONG_5, true}));
    EXPECT_EQ(Stored(A::UNLOCK_SONG_5), St::RECEIVED);
    EXPECT_TRUE(core->CheckNewChallenge());
    EXPECT_EQ(core->GetDiamonds(), before);
    // Another tuning value: that record is no longer the challenge.
    RemoteVariables::Unlock_NewChallenge = 7;
    // The answer changes without a new evaluation, so it follows the tuning value at the time of
    // the call.
    EXPECT_FALSE(core->CheckNewChallenge());
}

TEST_F(AchievementObjTest, CountersReachTheirTargetsAndALoweredCounterLocksAgain) {
    Catalogue(1, 1);
    SettingsStore::SetInt("retry", 50);
    AchievementObj::CheckTypes({A::RETRY_50, A::RETRY_100});
    EXPECT_EQ(Stored(A::RETRY_50), St::UNLOCK);
    EXPECT_EQ(AchievementObj::GetByType(A::RETRY_100)->current, 50);
    SettingsStore::SetInt("retry", 3);  // a restore lowered it
    // UNLOCK is taken back when the count drops below the target, here 3 against 50; RECEIVED is
    // kept at the same count, so a claimed reward cannot be claimed twice.
    core->UpdateAchievement();
    EXPECT_EQ(Stored(A::RETRY_50), St::LOCK);
    AchievementObj::GetByType(A::RETRY_50)->SetStatus(St::RECEIVED);
    core->UpdateAchievement();
    EXPECT_EQ(Stored(A::RETRY_50), St::RECEIVED);  // final
}

TEST_F(AchievementObjTest, SignInAchievementFollowsTheRestoredFlag) {
    Catalogue(1, 1);
    EXPECT_EQ(Stored(A::LOGIN_1ST), St::LOCK);
    // The flag alone is enough: the record skips UNLOCK and lands on RECEIVED.
    SettingsStore::SetInt("bonus_fb_login", 1);
    core->UpdateAchievement();
    EXPECT_EQ(Stored(A::LOGIN_1ST), St::RECEIVED);
}

TEST_F(AchievementObjTest, TwitterQuestCountsDownADayFromItsCompletion) {
    auto done = Configuration::Now();
    // Completed one second ago, so 86400 - 1 = 86399 seconds of the day remain.
    Configuration::instance->SetGiftTime("TWITTER_SHARE", done - std::chrono::seconds(1));
    EXPECT_EQ(AchievementItem::QuestSecondsLeft("TWITTER_SHARE"), 86399);
    EXPECT_EQ(AchievementItem::TimeFormat(86399), "23 : 59 : 59");
    EXPECT_FALSE(AchievementItem::IsTwitterAvailable());
    // Exactly 24 hours is already enough; the quest does not need a second more.
    Configuration::instance->SetGiftTime("TWITTER_SHARE", done - std::chrono::hours(24));
    EXPECT_TRUE(AchievementItem::IsTwitterAvailable());
    // Never completed (no date): available; the Facebook quest is never completed here.
    EXPECT_TRUE(AchievementItem::IsFacebookShareAvailable());
    EXPECT_EQ(AchievementItem::TimeFormat(3600 + 61), "01 : 01 : 01");
}

TEST_F(AchievementObjTest, TweetAddressCarriesTheEscapedText) {
    std::string url = AchievementItem::TweetUrl();
    // Finding the text at position 0 with rfind tests that the address starts with it.
    EXPECT_EQ(url.rfind("https://twitter.com/intent/tweet?url=https%3A%2F%2F", 0), 0u) << url;
    EXPECT_NE(url.find("&text=What%20an%20awesome"), std::string::npos);
    // %23 is the escaped hash sign; a bare one would start the address's fragment and cut the rest
    // off the query.
    EXPECT_NE(url.find("%23BeatBounce%20%23Playing"), std::string::npos);  // product name without blanks
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(url.find('\n'), std::string::npos);
}
}  // namespace

// Every goal one short of its target, at it and one past it: reached exactly from the target on.
TEST_F(AchievementObjTest, EveryGoalIsReachedExactlyAtItsTarget) {
    // Twelve songs leave room to test the ten-song goals at 9, 10 and 11.
    constexpr int kSongs = 12;
    Catalogue(kSongs, 0);
    const int balls = static_cast<int>(core->ballGradient.size());
    ASSERT_GE(balls, 12);
    // Writes every song, on for the first n and off for the others, so each call replaces the
    // former count instead of adding to it.
    auto songsWhere = [](int n, auto set) {
        for (int i = 0; i < kSongs; ++i) set("s" + std::to_string(i) + ".mp3", i < n);
    };
    // One song is enough, since the score goals look at the best over all songs.
    auto bestScore = [](int n) { SettingsStore::SetInt("bestscores3.mp3", n); };
    // The other songs get two stars rather than none, which shows that only three count.
    auto threeStars = [&](int n) { songsWhere(n, [](const std::string& s, bool on) { SettingsStore::SetInt("beststars" + s, on ? 3 : 2); }); };
    auto openSongs = [&](int n) { songsWhere(n, [](const std::string& s, bool on) { SettingsStore::SetString(s, on ? "OPEN" : "LOCK"); }); };
    auto openBalls = [](int n) {  // ball 0 is always open
        std::string set;
        // Each id stands between its own commas: n = 3 writes ",1,,2,", which makes three open
        // balls together with ball 0.
        for (int id = 1; id < n; ++id) set += "," + std::to_string(id) + ",";
        SettingsStore::SetString("balls", set);
    };
    auto openThemes = [](int n) {  // theme 0 is always open; the default theme (5) is not one of the five
        std::string set;
        for (int id = 1; id < n; ++id) set += "," + std::to_string(id) + ",";
        SettingsStore::SetString("themes", set);
    };
    // Returns a setter bound to one settings key, so the plain counters can share the table with
    // the goals that need more work.
    auto counter = [](const char* key) { return [key](int n) { SettingsStore::SetInt(key, n); }; };
    struct Case {
        A type;
        int target;
        std::function<void(int)> setTo;
        int most;  // the count cannot go past it (every song, every ball)
        St reached = St::UNLOCK;
    };
    const Case cases[] = {
        {A::SCORE_100, 100, bestScore, 100000},
        {A::SCORE_250, 250, bestScore, 100000},
        {A::SCORE_500, 500, bestScore, 100000},
        {A::SCORE_1000, 1000, bestScore, 100000},
        {A::STARS_1, 1, threeStars, kSongs},
        {A::STARS_10, 10, threeStars, kSongs},
        {A::STARS_ALL, kSongs, threeStars, kSongs},
        {A::UNLOCK_SONG_5, 5, openSongs, kSongs, St::RECEIVED},  // the new challenge: no reward to claim
        {A::UNLOCK_SONG_10, 10, openSongs, kSongs},
        {A::UNLOCK_SONG_ALL, kSongs, openSongs, kSongs},
        {A::UNLOCK_BALL_5, 5, openBalls, balls},
        {A::UNLOCK_BALL_10, 10, openBalls, balls},
        {A::UNLOCK_BALL_ALL, balls, openBalls, balls},
        {A::UNLOCK_THEME_2, 2, openThemes, 5},
        {A::UNLOCK_THEME_ALL, 5, openThemes, 5},
        {A::PERFECT_10, 10, counter("perfect_count"), 100000},
        {A::RETRY_50, 50, counter("retry"), 100000},
        {A::RETRY_100, 100, counter("retry"), 100000},
        {A::REVIVE_20, 20, counter("revive"), 100000},
        {A::REVIVE_50, 50, counter("revive"), 100000},
        {A::HIGHEST_SCORE, 1, counter("istop1"), 100000},
    };
    for (const auto& c : cases) {
        AchievementObj* a = AchievementObj::GetByType(c.type);
        ASSERT_NE(a, nullptr) << ToName(c.type);
        for (int n : {c.target - 1, c.target, c.target + 1}) {
            // Skips counts that cannot exist: STARS_ALL has a target of 12, so it is tried at 11
            // and 12 but not at 13.
            if (n > c.most) continue;
            c.setTo(n);
            // Drops the saved status so that each count is judged afresh; a RECEIVED left from an
            // earlier evaluation would be final and hide a wrong result.
            SettingsStore::DeleteKey(a->Key());
            a->UpdateStatus(true);
            EXPECT_EQ(a->status, n >= c.target ? c.reached : St::LOCK) << ToName(c.type) << " at " << n;
            EXPECT_EQ(a->value, c.target) << ToName(c.type);
        }
        // Several goals share a key, such as both retry goals, so the count goes back to 0 before
        // the next case.
        c.setTo(0);
    }
}
