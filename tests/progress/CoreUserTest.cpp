/*
 * Checks how CoreUser and its UserEntry turn local progress into cloud records and back: score
 * reports, path-to-value update maps, friend ranking, backup and restore. The fixture starts the
 * settings, catalogue, CoreData and CoreUser together in one frame, and SignedInUser then puts a
 * user in place directly, with no sign-in. Two kinds of key meet here: the local store uses the
 * song path with ".mp3", while score maps and boards use the id without it. "Total" is the same in
 * both.
 */
#include "progress/CoreUser.h"

#include <gtest/gtest.h>

#include "content/RemoteFilesData.h"
#include "platform/scene/SceneObject.h"
#include "progress/AchievementObj.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "support/ServicesTestBase.h"

namespace {
using json = nlohmann::json;

class CoreUserTest : public ServicesTestBase {
protected:
    // All four components exist before the single frame that starts them, so each can find the
    // others when it starts.
    void SetUp() override {
        ServicesTestBase::SetUp();
        SceneObject::Create("Configuration")->AddComponent<Configuration>();
        files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
        core = SceneObject::Create("CoreData")->AddComponent<CoreData>();
        cu = SceneObject::Create("CoreUser")->AddComponent<CoreUser>();
        Engine::RunFrame();
    }
    void SetCatalogue(std::initializer_list<std::pair<const char*, const char*>> rows) {
        ItemList list;
        for (auto& [path, type] : rows)
            list.Set(std::make_shared<Item>(path, std::string("Song ") + path, 120.f, 0.5f, 0, type, 1));
        files->ReplaceSongList(std::move(list));
    }
    // Replaces any earlier user, so a reference from a previous call no longer holds. The auId
    // ends the board paths and profileKey begins the profile paths checked below.
    UserEntry& SignedInUser() {
        cu->user = std::make_unique<UserEntry>();
        cu->user->auId = "me";
        cu->user->name = "Me";
        cu->user->profileKey = "/Users/me";
        return *cu->user;
    }
    RemoteFilesData* files = nullptr;
    CoreData* core = nullptr;
    CoreUser* cu = nullptr;
};

TEST_F(CoreUserTest, BoardIdsDropEveryMp3AndTotalStaysTotal) {
    EXPECT_EQ(CoreUser::SongToBoardId("abc.mp3"), "abc");
    // Dropping every ".mp3" cannot always be undone: "ab" would come back as "ab.mp3". "Total" is
    // the sum over songs, not a song, so it passes unchanged both ways.
    EXPECT_EQ(CoreUser::SongToBoardId("a.mp3b.mp3"), "ab");
    EXPECT_EQ(CoreUser::SongToBoardId("Total"), "Total");
    EXPECT_EQ(CoreUser::BoardToSongId("Total"), "Total");
    EXPECT_EQ(CoreUser::BoardToSongId("abc"), "abc.mp3");
}

TEST_F(CoreUserTest, ReportScoreKeepsTheTotalAndSendsOnlyCatalogueSongs) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "OPEN"}});
    CoreUser::ReportScore(120, "a.mp3");
    CoreUser::ReportScore(80, "b.mp3");
    // No user is set yet, so this much works on local data alone: 120 + 80 = 200.
    EXPECT_EQ(SettingsStore::GetInt("bestscoreTotal"), 200);
    EXPECT_EQ(core->GetBestScore("b.mp3"), 80);
    // Signed in: a catalogue song lands in the scores map; an imported one only locally.
    UserEntry& me = SignedInUser();
    // Raises a.mp3 from 120 to 150, so the total grows by the difference of 30, to 230.
    CoreUser::ReportScore(150, "a.mp3");
    EXPECT_EQ(me.scores.at("a"), 150);
    EXPECT_EQ(me.scores.at("Total"), 230);
    EXPECT_EQ(me.ranks.at("a"), 1);
    CoreUser::ReportScore(999, "/home/me/Music/mine.mp3");
    EXPECT_EQ(core->GetBestScore("/home/me/Music/mine.mp3"), 999);
    EXPECT_EQ(SettingsStore::GetInt("bestscoreTotal"), 230);
    // The two entries are "a" and "Total". b.mp3 was reported before there was a user, and the
    // imported song adds neither an entry nor anything to the total.
    EXPECT_EQ(me.scores.size(), 2u);
}

TEST_F(CoreUserTest, UpdateMapsAddressThePlayersNodesAndTheBoards) {
    UserEntry& me = SignedInUser();
    // One score gives four writes, the song and the total each on its board and in the player's
    // own profile. The whole map is compared, so an extra path fails too.
    auto s = me.SaveScores("song", 40, 90);
    EXPECT_EQ(s, (UserEntry::UpdateMap{{"/LeaderBoards/song/me", 40},
                                        {"/LeaderBoards/Total/me", 90},
                                        {"/Users/me/score/song", 40},
                                        {"/Users/me/score/Total", 90}}));
    me.fbId = "ABC234";
    auto p = me.SaveProfiles();
    EXPECT_EQ(p.at("/Users/me/name"), "Me");
    EXPECT_EQ(p.at("/Users/me/fbId"), "ABC234");
    EXPECT_EQ(p.at("/Links/ABC234"), "me");
    // The 40 comes from the SaveScores call above, which also keeps the scores in the entry.
    EXPECT_EQ(p.at("/LeaderBoards/song/me"), 40);
    EXPECT_EQ(p.at("/Users/me/score"), (json{{"song", 40}, {"Total", 90}}));
    me.createdDate = "2026-12-24 10:00:00";
    auto b1 = me.Backup();
    EXPECT_EQ(b1.at("/Users/me/createdDate"), "2026-12-24 10:00:00");
    EXPECT_TRUE(b1.count("/Users/me/gameData") && b1.count("/Users/me/lastDate") && b1.count("/Users/me/version"));
    // The first Backup carried the creation date and this one leaves it out, so calling Backup
    // changes the entry.
    EXPECT_EQ(me.Backup().count("/Users/me/createdDate"), 0u);  // sent once
    // An entry with no ids has no valid paths to write to, so the map must come out empty.
    UserEntry nobody;
    EXPECT_TRUE(nobody.SaveProfiles().empty());
}

TEST_F(CoreUserTest, FriendRanksPutThePlayerAmongFriendsByScore) {
    UserEntry& me = SignedInUser();
    // Between the friends' 300 and 100, the player's 200 belongs in the middle. The player is not
    // in friendList; GetFriendList has to add the entry.
    me.scores = {{"x", 200}};
    UserEntry f1, f2, f3;
    f1.auId = "f1";
    f1.scores = {{"x", 300}};
    f2.auId = "f2";
    f2.scores = {{"x", 100}};
    f3.auId = "f3";  // no score on x: not listed
    cu->friendList = {f1, f2, f3};
    auto list = cu->GetFriendList("x");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].auId, "f1");
    EXPECT_EQ(list[1].auId, "me");
    EXPECT_EQ(list[2].auId, "f2");
    // Ranks count from 1, so index 1 in the list is rank 2. A board without a score for the player
    // gives 0.
    EXPECT_EQ(me.GetMyRank("x"), 2);
    EXPECT_EQ(me.GetMyRank("y"), 0);
}

TEST_F(CoreUserTest, BackupRecordHoldsItsMembersInOrder) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "LOCK"}, {"c.mp3", "OPEN"}});
    SettingsStore::SetInt("diamonds", 77);
    SettingsStore::SetString("themes", ",3,");
    SettingsStore::SetInt("beststarsa.mp3", 2);
    SettingsStore::SetInt("retry", 4);
    SettingsStore::SetInt("achie_SCORE_100", static_cast<int>(AchievementStatus::RECEIVED));
    // Only the RECEIVED achievement reaches the record, written as its number 2; this one is left
    // out.
    SettingsStore::SetInt("achie_SCORE_250", static_cast<int>(AchievementStatus::UNLOCK));
    UserEntry& me = SignedInUser();
    me.scores = {{"a", 10}};
    // Compared as text because the order of members is part of the check. Values never stored
    // appear as 0 or empty. Locked b.mp3 is absent, a.mp3 with its score has only stars, and
    // c.mp3, open without a score, also has its state.
    EXPECT_EQ(me.GetGameData(),
              "{\"bonus_fb_login\":0,\"bonus_sharing\":0,\"diamonds\":77,\"themes\":\",3,\",\"selected_theme\":0,"
              "\"balls\":\"\",\"selected_ball\":0,\"RateLater\":0,\"dailygift_number\":0,\"dailygift_date\":\"\","
              "\"retry\":4,\"revive\":0,\"istop1\":0,\"perfect_count\":0,\"beststarsa.mp3\":2,\"beststarsc.mp3\":0,"
              "\"c.mp3\":\"\",\"achie_SCORE_100\":2}");
}

TEST_F(CoreUserTest, RestoreAppliesTheRecordAndSkipsWhatIsNotANumber) {
    SetCatalogue({{"a.mp3", "OPEN"}, {"b.mp3", "LOCK"}});
    SettingsStore::SetInt("bestscoreb.mp3", 55);
    SettingsStore::SetInt("achie_RETRY_50", static_cast<int>(AchievementStatus::UNLOCK));
    // Set through CoreData, not the store, because the running component holds the balance it
    // loaded at start.
    core->SetDiamonds(9);
    UserEntry& me = SignedInUser();
    me.scores = {{"b", 300}, {"Total", 300}};
    // Numbers may come as JSON numbers or as text: "3" and "4" are accepted, while "abc" and "12x"
    // are skipped whole, with no leading digits taken.
    me.gameData = json{{"diamonds", "abc"},   {"retry", "12x"},       {"revive", 3},
                       {"themes", ",2,"},     {"beststarsb.mp3", "3"}, {"achie_SCORE_100", 2},
                       {"selected_ball", "4"}, {"dailygift_date", "2026-12-20 08:00:00"}}
                      .dump();
    me.RestoreGameData();
    EXPECT_EQ(core->GetDiamonds(), 9);  // "abc" leaves the balance
    // A skipped member must not be written at all, not even as 0.
    EXPECT_FALSE(SettingsStore::HasKey("retry"));
    EXPECT_EQ(SettingsStore::GetInt("revive"), 3);
    EXPECT_EQ(SettingsStore::GetString("themes"), ",2,");
    EXPECT_EQ(SettingsStore::GetInt("beststarsb.mp3"), 3);
    EXPECT_EQ(SettingsStore::GetInt("selected_ball"), 4);
    EXPECT_EQ(SettingsStore::GetString("dailygift_date"), "2026-12-20 08:00:00");
    // The cloud's 300 replaces the local 55. The song also ends up open, although the catalogue
    // locks it and the record holds no state for it.
    EXPECT_EQ(core->GetBestScore("b.mp3"), 300);
    EXPECT_EQ(core->GetSongType("b.mp3", "LOCK"), SONGTYPE::OPEN);
    // Statuses come from the record (then re-evaluated); the one not in it is evaluated afresh.
    EXPECT_EQ(SettingsStore::GetInt("achie_SCORE_100"), static_cast<int>(AchievementStatus::RECEIVED));
    EXPECT_EQ(SettingsStore::GetInt("achie_RETRY_50"), static_cast<int>(AchievementStatus::LOCK));
    // Not in the record either, but the restored best score of 300 is enough for it.
    EXPECT_EQ(SettingsStore::GetInt("achie_SCORE_250"), static_cast<int>(AchievementStatus::UNLOCK));

    me.gameData = json{{"diamonds", 41}}.dump();
    me.RestoreGameData();
    // Read through CoreData, so the restored balance has reached the running component as well as
    // the store.
    EXPECT_EQ(core->GetDiamonds(), 41);
    // Valid JSON that parses without error, so the type has to be checked as well.
    me.gameData = "[1,2]";
    me.RestoreGameData();  // not an object: nothing
    EXPECT_EQ(core->GetDiamonds(), 41);
}

TEST_F(CoreUserTest, AnEmptyCloudScoreMapKeepsTheLocalBestScores) {
    SetCatalogue({{"a.mp3", "OPEN"}});
    SettingsStore::SetInt("bestscorea.mp3", 70);
    UserEntry& me = SignedInUser();
    // The user's scores map stays empty while the record has content. The restore runs, but
    // missing cloud scores must not wipe the local 70.
    me.gameData = json{{"diamonds", 5}}.dump();
    me.RestoreGameData();
    EXPECT_EQ(core->GetBestScore("a.mp3"), 70);
}

TEST_F(CoreUserTest, ReloadFriendsWithoutACloudCompletesAtOnce) {
    int raised = 0;
    cu->onFriendLoaded.Connect([&] { ++raised; });
    // Nothing has been loaded yet, so a call that does not force a load raises no signal. The
    // forced one completes before it returns, and from then on an unforced call signals at once
    // from the loaded state.
    cu->ReloadFriends(false);
    EXPECT_EQ(raised, 0);
    cu->ReloadFriends(true);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(cu->loadedFriend);
    cu->ReloadFriends(false);
    EXPECT_EQ(raised, 2);
}
}  // namespace
