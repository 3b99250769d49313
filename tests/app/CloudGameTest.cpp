/*
 * Runs the game headless against a CloudDbServer and checks the outcome through the files each run
 * leaves behind. A run takes a data folder and a list of arguments and writes its events as one
 * JSON object per line; the helpers then pull scores, friend codes and board rows out of those
 * events. The server lives for the whole suite, while the secret and key files live for one test.
 * In the two-player test, scores and codes from earlier runs feed the later ones, so the order of
 * the runs is part of the test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "support/CloudDbServer.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {
using json = nlohmann::json;

// The whole game against the development cloud database: players with their own data folders
// (one OS user, so one secret store) sign in by name, play, become friends by code, read boards.
class CloudGameTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<CloudDbServer> server;
    static void SetUpTestSuite() { server = std::make_unique<CloudDbServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    TempDir secrets;
    // A fatal failure here makes gtest skip the test body. The message tests the pointer again
    // because the condition also fails when no server was created.
    void SetUp() override { ASSERT_TRUE(server && server->ready()) << (server ? server->log() : ""); }

    std::vector<std::string> Cloud() const {
        return {"--set", "CloudDatabaseUrl=" + server->url(), "--set", "CloudSecretFile=" + secrets.File("s/secrets.bin"),
                "--set", "CloudKeyFile=" + secrets.File("k/cloud.key"), "--set", "CloudUseKeyring=false"};
    }
    // One run of the game on a data folder; its events.
    std::vector<json> Run(const TempDir& data, std::vector<std::string> extra, const std::string& tag) {
        // The tag names both the events and the error file, so runs that share a folder take
        // different tags ("first", then "a1", then "a2") to keep their files apart.
        std::string events = data.File(tag + ".jsonl");
        std::vector<std::string> args{"--headless", "--data-dir", data.path(), "--events", events};
        for (auto& a : Cloud()) args.push_back(a);
        args.insert(args.end(), extra.begin(), extra.end());
        // EXPECT and not ASSERT, because ASSERT can only stand in a function that returns void.
        // After a failed run the code goes on and returns whatever events were written.
        EXPECT_EQ(RunGame(args, data.File(tag + ".err")), 0) << Files::ReadAll(data.File(tag + ".err")).value_or("");
        std::vector<json> out;
        std::istringstream in(Files::ReadAll(events).value_or(""));
        // With exceptions turned off, a line that is not JSON, such as one cut short, parses to a
        // discarded value and is skipped. A missing file reads as no lines.
        for (std::string line; std::getline(in, line);)
            if (auto j = json::parse(line, nullptr, false); !j.is_discarded()) out.push_back(j);
        return out;
    }
    // An event without an "event" key counts as the empty name, but value() throws on anything
    // other than an object, so each line of the file has to hold an object.
    static std::vector<json> Of(const std::vector<json>& events, const std::string& name) {
        std::vector<json> out;
        for (const auto& e : events)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
    // The last board event of that board and tab: (name -> score) in rank order.
    static std::vector<std::pair<std::string, int>> Board(const std::vector<json>& events, const std::string& board,
                                                          const std::string& tab) {
        std::vector<std::pair<std::string, int>> rows;
        for (const auto& e : Of(events, "board"))
            if (e.value("board", "") == board && e.value("tab", "") == tab) {
                // Each matching event replaces the rows of the one before. No matching event and a
                // board without rows both give an empty result.
                rows.clear();
                for (const auto& r : e["rows"]) rows.emplace_back(r["name"].get<std::string>(), r["score"].get<int>());
            }
        return rows;
    }
    // Signs in under a typed name at the home screen (the first start is the tutorial).
    std::vector<std::string> SignInAs(const std::string& name) {
        // The number after @ is the time of the step: the name is typed at 3.2, between opening
        // the sign-in at 3 and confirming it at 3.5.
        return {"--click", "SignIn@3", "--type", name + "@3.2", "--click", "SignInOk@3.5"};
    }
    // Gives -1 when the run never reached its results, so a caller's check for a positive score
    // fails instead of back() being called on an empty list.
    static int Result(const std::vector<json>& events) {
        auto r = Of(events, "results");
        return r.empty() ? -1 : r.back()["score"].get<int>();
    }
    static std::string Code(const std::vector<json>& events) {
        auto s = Of(events, "signed_in");
        return s.empty() ? "" : s.back().value("code", "");
    }
};

TEST_F(CloudGameTest, TwoPlayersMeetOnTheBoardsAndABackupComesBackOnAFreshFolder) {
    TempDir a, b, a2;
    // Each folder gets its first start out of the way here, because the sign-in script below
    // expects the home screen.
    for (auto* d : {&a, &b, &a2}) Run(*d, {"--seconds", "4"}, "first");

    // A signs in and plays the song, missing after 6 landings.
    auto a1 = Run(a, [&] {
        auto v = SignInAs("Alice");
        for (std::string x : {"--click", "Play@5", "--autoplay=miss:6", "--seconds", "60"}) v.push_back(x);
        return v;
    }(), "a1");
    const std::string codeA = Code(a1);
    // Fatal, because B's script types this code; without it the friend steps below would mean
    // nothing.
    ASSERT_EQ(codeA.size(), 6u);
    const int scoreA = Result(a1);
    ASSERT_GT(scoreA, 0);

    // B signs in, adds A by code, plays longer, and looks at the song's board from the results.
    auto b1 = Run(b, [&] {
        auto v = SignInAs("Bob");
        // The times keep the steps in order: the code is typed at 4.3, after its field is opened
        // at 4 and before it is added at 4.6, and the dialog is closed before Play at 7.
        for (std::string x : std::vector<std::string>{"--click", "FriendCode@4", "--type", codeA + "@4.3", "--click", "AddFriend@4.6",
                              "--click", "Close@6", "--click", "Play@7", "--autoplay=miss:14",
                              // 14 perfect landings in a row: the reward popup comes over the results first.
                              "--click", "ClaimPERFECT_10@30", "--click", "Rank@40",
                              "--click", "Global@42", "--seconds", "60"})
            v.push_back(x);
        return v;
    }(), "b1");
    const int scoreB = Result(b1);
    // All the boards expected below put Bob first, which holds only if his score is higher.
    ASSERT_GT(scoreB, scoreA);
    auto rank = Of(b1, "results_rank");
    ASSERT_FALSE(rank.empty());
    EXPECT_EQ(rank.back()["rank"], 1);
    // The board's name comes from the game's own event, so the test does not hard-code how a song
    // maps to a board.
    const std::string song = rank.back().value("board", "");
    ASSERT_FALSE(song.empty());
    // Compares the whole list, so an extra row fails as well as a wrong order. The server is
    // shared, so another test that posts a score for this song would break the global check below.
    EXPECT_EQ(Board(b1, song, "friends"), (std::vector<std::pair<std::string, int>>{{"Bob", scoreB}, {"Alice", scoreA}}))
        << Files::ReadAll(b.File("log.txt")).value_or("");
    EXPECT_EQ(Board(b1, song, "global"), (std::vector<std::pair<std::string, int>>{{"Bob", scoreB}, {"Alice", scoreA}}));

    // A again: the friend added by B shows on A's friends tab too; "Total" ranks both.
    auto a2run = Run(a, {"--click", "LeaderBoard@3", "--click", "Global@5", "--seconds", "8"}, "a2");
    // The totals are expected to equal the song scores, as each player has finished just this one
    // song.
    EXPECT_EQ(Board(a2run, "Total", "friends"),
              (std::vector<std::pair<std::string, int>>{{"Bob", scoreB}, {"Alice", scoreA}}));
    EXPECT_EQ(Board(a2run, "Total", "global"),
              (std::vector<std::pair<std::string, int>>{{"Bob", scoreB}, {"Alice", scoreA}}));

    // A's progress on a fresh folder after signing in there.
    auto restored = Run(a2, [&] {
        auto v = SignInAs("Alice");
        for (std::string x : {"--seconds", "7"}) v.push_back(x);
        return v;
    }(), "restore");
    // The same code shows that signing in by name found A's account again and did not make a new
    // one.
    EXPECT_EQ(Code(restored), codeA);
    // SettingsStore is one store per process, reached through static calls, so the folder opened
    // before has to be closed first. The game runs have ended by now and the test can read their
    // files.
    auto read = [](const TempDir& d) {
        SettingsStore::Close();
        EXPECT_TRUE(SettingsStore::Open(d.File("prefs.db")));
        json v = {{"diamonds", SettingsStore::GetInt("diamonds")},
                  {"best", SettingsStore::GetInt("bestscore" + std::string("notaderepudio.mp3"))},
                  {"stars", SettingsStore::GetInt("beststarsnotaderepudio.mp3")},
                  {"total", SettingsStore::GetInt("bestscoreTotal")},
                  {"login", SettingsStore::GetInt("achie_LOGIN_1ST")},
                  {"score100", SettingsStore::GetInt("achie_SCORE_100")},
                  {"themes", SettingsStore::GetString("themes")}};
        SettingsStore::Close();
        return v;
    };
    json was = read(a), now = read(a2);
    EXPECT_EQ(now, was);
    // Two empty stores would also compare equal, so this makes sure there was progress to bring
    // back.
    EXPECT_GT(was["best"].get<int>(), 0);
}

TEST_F(CloudGameTest, ADeadDatabaseKeepsHomeAndPlayWorkingAndTheBoardOffline) {
    TempDir d;
    Run(d, {"--seconds", "4"}, "first");
    // Uses a port that was just found free, so no database answers there.
    const std::string dead = "http://127.0.0.1:" + std::to_string(CloudDbServer::FreePort()) + "/beatbounce";
    // Written out in full because Cloud() would add the address of the live server.
    std::vector<std::string> args{"--headless", "--data-dir", d.path(), "--events", d.File("dead.jsonl"),
                                  "--set", "CloudDatabaseUrl=" + dead, "--set", "CloudUseKeyring=false",
                                  "--set", "CloudSecretFile=" + secrets.File("s.bin"), "--set", "CloudKeyFile=" + secrets.File("k"),
                                  "--click", "SignIn@3", "--click", "SignInOk@3.5", "--click", "Close@5", "--click", "Play@6",
                                  "--autoplay=miss:3", "--seconds", "40"};
    ASSERT_EQ(RunGame(args, d.File("dead.err")), 0);
    std::string log = Files::ReadAll(d.File("log.txt")).value_or("");
    // This line in the log shows that the sign-in was really tried and ended in an error, so the
    // run did not pass by never going online.
    EXPECT_NE(log.find("CoreUser.FacebookLoginFireBase ex:"), std::string::npos);
    std::string events = Files::ReadAll(d.File("dead.jsonl")).value_or("");
    EXPECT_NE(events.find("\"results\""), std::string::npos) << "the run was played to its results";
}
}  // namespace
