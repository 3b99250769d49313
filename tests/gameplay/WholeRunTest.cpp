/*
 * Runs the built game as a separate program and judges it by its exit code, its error text and the
 * events file it writes, one JSON object per line. Play starts the packaged song with the
 * autopilot at the frame rate of the test parameter and returns the events; Named picks those of
 * one kind in their original order. The parameterized tests cover full, missed and short runs, and
 * the DirectPlayTest cases cover starting a song from the command line, including fetching it,
 * failing to, and reviving by video. Each test has its own temporary directory, so no saved data
 * passes between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

// The real binary, headless, on the packaged song (124 BPM, first beat at 0.6 s, 90 s long),
// steered by the autopilot; the events file tells what happened.
#include "support/Programs.h"
#include "support/FixtureServer.h"
#include "platform/core/Files.h"

namespace {
// These are both passed to the game and used to work out the expected beat times, so they must
// describe the packaged song. One beat lasts 60 / 124, or about 0.484 s.
constexpr float kBpm = 124, kStart = 0.6f, kLength = 90;


// A file that cannot be opened gives an empty list, which the callers notice through their counts;
// a line that is not valid JSON throws and fails the test.
std::vector<nlohmann::json> ReadEvents(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The order of the file is kept, so the first and last entries are the earliest and latest events
// of that name.
std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& ev, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& e : ev)
        if (e["event"] == name) out.push_back(e);
    return out;
}

class WholeRunTest : public ::testing::TestWithParam<int> {
protected:
    TempDir dir;
    std::vector<nlohmann::json> Play(const std::string& autoplay, double seconds) {
        std::string events = dir.File("events.jsonl");
        // The fixed seed gives the runs the same random choices, and GetParam supplies the frame
        // rate. A bad exit code is reported, but the events are still read so that later checks
        // can show how far the run got.
        int rc = RunGame({"--headless", "--fps", std::to_string(GetParam()), "--seconds", std::to_string(seconds),
                          "--data-dir", dir.File("data"), "--events", events, "--seed", "5", "--autoplay=" + autoplay,
                          "--song", std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/notaderepudio.mp3", "--bpm",
                          std::to_string(kBpm), "--start", std::to_string(kStart)});
        EXPECT_EQ(rc, 0);
        return ReadEvents(events);
    }
};
TEST(DirectPlayTest, CatalogueSongIdIsFetchedWhenMissing) {
    TempDir dir;
    FixtureServer server;
    auto mp3 = Files::ReadAll(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/notaderepudio.mp3");
    ASSERT_TRUE(mp3);
    server.Text("/songs/sunrise_drive.mp3", *mp3, 200, "audio/mpeg");
    // The catalogue's download address is pointed at the local fixture server, on whatever port it
    // was given.
    std::string songs = "DefaultDataPath=http://127.0.0.1:" + std::to_string(server.port()) + "/songs/";
    std::string events = dir.File("events.jsonl");
    ASSERT_EQ(RunGame({"--headless", "--seconds", "8", "--data-dir", dir.File("data"), "--events", events, "--set",
                       songs, "--autoplay", "--song", "sunrise_drive.mp3"}),
              0);
    auto direct = Named(ReadEvents(events), "direct_play");
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0]["song"], "sunrise_drive.mp3");
    // Landings show that the fetched song was really played and not just stored.
    EXPECT_GE(Named(ReadEvents(events), "landing").size(), 5u);
    EXPECT_TRUE(Files::Exists(dir.File("data/songs/sunrise_drive.mp3"))) << "kept for the next time";

    // Nothing to fetch it from: a message and code 1, not a hang.
    std::string err = dir.File("err.txt");
    // A second data directory is needed because the first now holds the song and would play it
    // without fetching.
    EXPECT_EQ(RunGame({"--headless", "--seconds", "20", "--data-dir", dir.File("data2"), "--set",
                       "DefaultDataPath=http://127.0.0.1:1/songs/", "--song", "sunrise_drive.mp3"},
                      err),
              1);
    EXPECT_NE(Files::ReadAll(err).value_or("").find("cannot fetch the song sunrise_drive.mp3"), std::string::npos);
}

// Straight into play the ad layer starts too: the revive offer has its video button, and a
// request made before any video has loaded waits for one (the kit needs 8 s here) and revives.
TEST(DirectPlayTest, TheReviveOfferHasItsVideoButtonAndARequestWaitsForTheVideo) {
    TempDir dir;
    std::string events = dir.File("events.jsonl");
    // Twelve landings are more than the ten that rule out an offer, and at this tempo they take
    // about six seconds of music, so the offer comes up before the video is ready at 8 s.
    ASSERT_EQ(RunGame({"--headless", "--seconds", "30", "--data-dir", dir.File("data"), "--events", events,
                       "--set", "AdKitOutcome=watch", "--set", "AdKitLoadSeconds=8", "--autoplay=miss:12",
                       "--click", "continueButton@0", "--song", "notaderepudio.mp3"}),
              0);
    auto ev = ReadEvents(events);
    auto offers = Named(ev, "revive_offer");
    ASSERT_GE(offers.size(), 1u);
    EXPECT_EQ(offers[0]["video_button"], true);
    auto asked = Named(ev, "revive_video");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_LT(asked[0]["t"].get<double>(), 8) << "asked before the first video loaded";
    auto revived = Named(ev, "continue");
    ASSERT_EQ(revived.size(), 1u);
    EXPECT_EQ(revived[0]["cost"], 2);  // by video
    EXPECT_GE(revived[0]["t"].get<double>() - asked[0]["t"].get<double>(), 3) << "after the wait";
    // The offer's countdown lasts about three seconds, so a decline here would mean that it ran
    // out while the video was still loading.
    EXPECT_EQ(Named(ev, "revive_declined").size(), 0u);
}

}  // namespace

TEST_P(WholeRunTest, PerfectAutopilotPlaysTheSongIntoEndlessModeOnTheBeat) {
    // The song's 90 s, plus 75 s so that the check for a minute of landings after the restart has
    // some room.
    auto ev = Play("perfect", kLength + 75);
    auto landings = Named(ev, "landing");
    auto endless = Named(ev, "endless");
    EXPECT_TRUE(Named(ev, "hop_refused").empty());
    EXPECT_TRUE(Named(ev, "death").empty());
    ASSERT_EQ(Named(ev, "run_start").size(), 1u);
    ASSERT_GE(endless.size(), 1u);
    EXPECT_EQ(endless[0]["endless"], 1);
    ASSERT_FALSE(landings.empty());
    // Still alive and landing a minute after the song restarted.
    EXPECT_GE(landings.back()["t"].get<double>(), endless[0]["t"].get<double>() + 60);
    int perfect = 0;
    double sum = 0, worst = 0;
    int n = 0;
    for (auto& l : landings) {
        perfect += l["perfect"].get<bool>();
        // The beat grid below assumes the normal tempo and the first pass through the song, so
        // sped-up and endless landings are left out of the timing check.
        if (l["time_scale"].get<float>() != 1.0f || l["endless"].get<int>() != 0) continue;
        // The first landing has score 1 and falls on the first beat; score 5 falls at 0.6 + 4 × 60
        // / 124, or about 2.54 s.
        double grid = kStart + (l["score"].get<int>() - 1) * 60.0 / kBpm;
        double err = std::fabs(l["music"].get<double>() - grid);
        sum += err;
        worst = std::max(worst, err);
        ++n;
    }
    EXPECT_EQ(perfect, static_cast<int>(landings.size()));
    // The end-of-song label is reached about when the song ends.
    auto labels = Named(ev, "label");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]["text"], "ENDLESS MODE");
    // (The music follows the speed-up, so the song ends sooner than its length of game time: the
    // label's landing is the one that starts the song again.)
    for (auto& l : landings) {
        if (l["tile"] != labels[0]["tile"]) continue;
        // Two beats, about 0.97 s, is the distance allowed between the label's landing and the
        // restart.
        EXPECT_NEAR(l["t"].get<double>(), endless[0]["t"].get<double>(), 2 * 60 / kBpm);
    }
    // The worst and mean errors say nothing unless enough landings were measured.
    ASSERT_GT(n, 20);
    // The limit is about 4.3 ms at each frame rate. A frame lasts 33 ms at 30 fps and 6.9 ms at
    // 144, so landings may not simply be rounded to the next frame.
    EXPECT_LE(worst, 1.0 / 240 + 1e-4) << "mean " << sum / n;
    std::printf("[ fps %d ] %zu landings, %d Perfect, sync over %d landings: mean %.3f ms, max %.3f ms\n", GetParam(),
                landings.size(), perfect, n, 1000 * sum / n, 1000 * worst);
}

TEST_P(WholeRunTest, MissModeDiesAfterItsLandingsAndTheRunEnds) {
    auto ev = Play("miss:20", 60);
    auto deaths = Named(ev, "death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["score"], 20);
    EXPECT_EQ(deaths[0]["revive_offer"], true);  // 20 landings, no continue used
    EXPECT_EQ(Named(ev, "landing").size(), 20u);
    // Nobody revives: the offer's 3-2-1 runs out into the results screen about 3 seconds later,
    // and the autopilot ends the program two seconds after that.
    ASSERT_EQ(Named(ev, "revive_offer").size(), 1u);
    auto results = Named(ev, "results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NEAR(results[0]["t"].get<double>() - deaths[0]["t"].get<double>(), 3, 0.1);
    EXPECT_EQ(results[0]["score"], 20);
    // The last event of the file must come within the two seconds before the program ends, with
    // 0.2 s to spare.
    EXPECT_LT(ev.back()["t"].get<double>(), results[0]["t"].get<double>() + 2.2);
}

// This covers all the parameterized tests of the suite, including the one defined below it. The
// names become fps30, fps60 and fps144.
INSTANTIATE_TEST_SUITE_P(FrameRates, WholeRunTest, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return "fps" + std::to_string(info.param); });

TEST_P(WholeRunTest, ShortRunGoesStraightToTheResults) {
    auto ev = Play("miss:5", 30);
    auto deaths = Named(ev, "death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["score"], 5);
    EXPECT_EQ(deaths[0]["revive_offer"], false);  // 10 landings or fewer: no continue
    auto results = Named(ev, "results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["score"], 5);
    EXPECT_EQ(results[0]["stars"], 0);
    // The autopilot lands each of its five tiles perfectly before it misses, so the longest streak
    // equals the score.
    EXPECT_EQ(results[0]["perfect_count_max"], 5);
    // The data directory is new, so there is no earlier score to beat.
    EXPECT_EQ(results[0]["new_best"], true);
}

TEST(DirectPlayTest, SongThatCannotBePlayedEndsWithAMessageAndCode1) {
    TempDir dir;
    std::string bad = dir.File("bad.mp3");
    {
        // The inner scope closes the file, so its bytes are on disk before the game opens it.
        std::ofstream out(bad, std::ios::binary);
        for (int i = 0; i < 4000; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
    }
    // Three ways to fail: a file that is not audio, a file that does not exist, and the first one
    // again without a tempo.
    for (std::vector<std::string> song : {std::vector<std::string>{"--song", bad, "--bpm", "120"},
                                          std::vector<std::string>{"--song", dir.File("missing.mp3"), "--bpm", "120"},
                                          std::vector<std::string>{"--song", bad}}) {
        std::vector<std::string> args{"--headless", "--seconds", "20", "--data-dir", dir.File("data")};
        args.insert(args.end(), song.begin(), song.end());
        EXPECT_EQ(RunGame(args), 1) << song[1];
    }
}

TEST(DirectPlayTest, CatalogueSongIdPlaysWithTheCatalogueTempo) {
    TempDir dir;
    std::string events = dir.File("events.jsonl");
    // No tempo is given on the command line, so the 124 checked below has to come from the
    // catalogue.
    ASSERT_EQ(RunGame({"--headless", "--seconds", "10", "--data-dir", dir.File("data"), "--events", events,
                       "--autoplay", "--song", "notaderepudio.mp3"}),
              0);
    auto ev = ReadEvents(events);
    auto direct = Named(ev, "direct_play");
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0]["bpm"], 124.0);
    // Ten seconds hold about twenty beats at this tempo, so fifteen leaves time for starting up.
    EXPECT_GE(Named(ev, "landing").size(), 15u);
}
