#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "support/ContentServer.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {
using json = nlohmann::json;

std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line, nullptr, false);
        if (e.is_object()) out.push_back(e);
    }
    return out;
}

// Index of the first event of that name at or after from, or -1.
int Find(const std::vector<json>& ev, const std::string& name, int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(ev.size()); ++i)
        if (ev[i].value("event", "") == name) return i;
    return -1;
}
}  // namespace

// A new player's first start against the content server, as a player goes through it: the
// tutorial run pauses on a lifted finger, the first death is revived by a watched video, the
// second is declined, the results pay out, a replay, then home.
TEST(PlayFlowWholeGameTest, TutorialReviveResultsReplayAndHome) {
    TempDir content, device;
    ASSERT_TRUE(RunProgram({ContentServer::Tool(), "content", "--out", content.path(), "--seconds", "5", "--kbps", "48"}));
    ContentServer server(content.path(), content.File("port.txt"));
    const std::string base = server.BaseUrl();
    ASSERT_FALSE(base.empty());
    // Two revives per run, so the second death is offered one too.
    json remote = {{"DataVersion", "4.1"},
                   {"LanguageVersion", "2.1"},
                   {"ConfigPathNew2", base + "/songconfig.json"},
                   {"DataPath", base + "/songs/"},
                   {"ContinueMax", 2}};
    ASSERT_TRUE(Files::WriteWhole(content.File("remote-settings.json"), remote.dump()));

    const std::string events = device.File("events.jsonl");
    ASSERT_EQ(RunGame({"--headless", "--seconds", "60", "--data-dir", device.path(), "--events", events, "--set",
                       "RemoteSettingsUrl=" + base + "/remote-settings.json", "--set", "AdKitOutcome=watch",
                       "--autoplay=miss:15,lift:3", "--click", "continueButton@0", "--click", "cancelButton@20",
                       // the longest perfect streak's reward popup comes over the first results
                       "--click", "ClaimPERFECT_10@22", "--click", "Replay@27", "--click", "Home@40"}),
              0);
    auto ev = ReadLines(events);

    // The lifted finger pauses the tutorial run; the next touch resumes it.
    int pause = Find(ev, "pause");
    ASSERT_GE(pause, 0);
    ASSERT_GE(Find(ev, "resume", pause), 0);

    // Death one, above 10: the revive offer; the video revives onto a run that goes on.
    int death1 = Find(ev, "death");
    ASSERT_GE(death1, 0);
    EXPECT_GT(ev[death1]["score"].get<int>(), 10);
    EXPECT_TRUE(ev[death1]["revive_offer"].get<bool>());
    int revived = Find(ev, "continue", death1);
    ASSERT_GE(revived, 0);
    EXPECT_EQ(ev[revived]["cost"], 2);  // RewardVideo
    int run2 = Find(ev, "run_start", revived);
    ASSERT_GE(run2, 0);
    EXPECT_EQ(ev[run2]["replay"], 1);
    int death2 = Find(ev, "death", run2);
    ASSERT_GE(death2, 0);
    EXPECT_GT(ev[death2]["score"].get<int>(), ev[death1]["score"].get<int>());  // it went on
    EXPECT_TRUE(ev[death2]["revive_offer"].get<bool>());

    // Declined: the results screen pays out and keeps the best.
    int declined = Find(ev, "revive_declined", death2);
    int results = Find(ev, "results", death2);
    ASSERT_GE(declined, 0);
    ASSERT_GE(results, 0);
    EXPECT_TRUE(ev[results]["new_best"].get<bool>());
    const int best = ev[results]["score"].get<int>();
    EXPECT_EQ(best, ev[death2]["score"].get<int>());

    // Replay: a new run of the same song; its results count the retry.
    int replay = Find(ev, "replay", results);
    ASSERT_GE(replay, 0);
    int run3 = Find(ev, "run_start", replay);
    ASSERT_GE(run3, 0);
    EXPECT_EQ(ev[run3]["replay"], 0);
    EXPECT_EQ(ev[run3]["song"], ev[run2]["song"]);
    int results2 = Find(ev, "results", run3);
    ASSERT_GE(results2, 0);
    // Home fades to the home scene.
    int home = Find(ev, "scene_loaded", results2);
    ASSERT_GE(home, 0);
    EXPECT_EQ(ev[home]["scene"], "Home");

    // The analytics: the revive by video and the results.
    auto analytics = ReadLines(device.File("analytics.jsonl"));
    int cont = Find(analytics, "Continue");
    ASSERT_GE(cont, 0);
    EXPECT_EQ(analytics[cont]["params"]["Type"], "Video");
    EXPECT_GE(Find(analytics, "song_result"), 0);
    EXPECT_GE(Find(analytics, "song_fail"), 0);

    // What the store keeps: every result's diamonds (bonuses included) and the perfect streak's
    // reward (20) on the starting 15, the best score and its stars, the revive and the retry.
    ASSERT_TRUE(SettingsStore::Open(device.File("prefs.db")));
    const std::string song = ev[run2]["song"].get<std::string>();
    EXPECT_EQ(SettingsStore::GetInt("diamonds", 0),
              15 + 20 + ev[results]["diamond"].get<int>() + ev[results2]["diamond"].get<int>());
    EXPECT_EQ(SettingsStore::GetInt("bestscore" + song, 0), best);
    EXPECT_EQ(SettingsStore::GetInt("beststars" + song, -1), ev[results]["stars"].get<int>());
    EXPECT_EQ(SettingsStore::GetInt("revive", 0), 1);
    EXPECT_EQ(SettingsStore::GetInt("retry", 0), 1);
    SettingsStore::Close();
}
