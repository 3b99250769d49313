#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// A whole run on a click track with the speed-up on, judged by what was heard: the recorded
// output, its clicks found here from the samples alone (not from the game's clock), against the
// moment of each landing.
namespace {

constexpr int kRate = 44100;
constexpr double kFirst = 1.0, kPeriod = 0.5, kSeconds = 100;

// A 120 BPM click track as the heard-sync tooling makes it, encoded as an mp3 (gapless).
std::string MakeClickSong(const TempDir& dir) {
    const auto n = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<std::int16_t> pcm(n * 2, 0);
    for (double at = kFirst; at + 0.05 < kSeconds; at += kPeriod) {
        const auto a = static_cast<std::size_t>(std::llround(at * kRate));
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.03 * kRate); ++i) {
            const double v = 0.9 * std::exp(-double(i) / kRate * 400) * std::sin(2 * M_PI * 1800 * double(i) / kRate);
            pcm[2 * (a + i)] = pcm[2 * (a + i) + 1] = static_cast<std::int16_t>(std::lrint(v * 32000));
        }
    }
    const std::string wav = dir.File("clicks.wav"), mp3 = dir.File("clicks.mp3");
    if (!WavFile::Save(wav, *AudioClip::Create("clicks", kRate, 2, std::move(pcm)))) return {};
    if (!RunProgram({"lame", "--quiet", "-b", "192", wav, mp3})) return {};
    return mp3;
}

// Effects off, so the recording holds the music alone.
bool SoundOff(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    sqlite3* db = nullptr;
    if (sqlite3_open((dataDir + "/prefs.db").c_str(), &db) != SQLITE_OK) return false;
    const bool ok = sqlite3_exec(db,
                                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value);"
                                 "INSERT OR REPLACE INTO prefs VALUES('sound', 0, 0);",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Click onsets in the recording (seconds): a burst well above the quiet, its peak within 10 ms,
// and the onset the first sample above 30 % of that peak (a stretcher's faint pre-echo is not the
// click).
std::vector<double> Onsets(const AudioClip& rec) {
    std::vector<double> out;
    const std::int16_t* x = rec.data();
    const auto n = static_cast<long>(rec.samples());
    auto at = [&](long i) { return std::abs(int(x[2 * i])); };
    for (long i = 0; i < n;) {
        if (at(i) < 3000) {
            ++i;
            continue;
        }
        long peakAt = i;
        for (long k = i; k < std::min(n, i + kRate / 100); ++k)
            if (at(k) > at(peakAt)) peakAt = k;
        long j = std::max(0L, peakAt - kRate / 60);
        while (at(j) < 0.3 * at(peakAt)) ++j;
        out.push_back(static_cast<double>(j) / kRate);
        i = peakAt + kRate / 8;
    }
    return out;
}

struct Landing {
    int score;
    double t, timeScale;
};

class StretchedRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(StretchedRunTest, EveryLandingIsOnItsHeardClick) {
    TempDir dir;
    const std::string song = MakeClickSong(dir);
    ASSERT_FALSE(song.empty());
    const std::string data = dir.File("data"), events = dir.File("events.jsonl"), wav = dir.File("out.wav");
    ASSERT_TRUE(SoundOff(data));
    std::vector<std::string> args = {"--headless", "--fps", "60", "--seconds", "66", "--data-dir", data, "--events", events,
                                     "--record-audio", wav, "--song", song, "--bpm", "120", "--start", "1.0", "--autoplay"};
    if (std::string(GetParam()) != "default") args.insert(args.end(), {"--set", GetParam()});
    ASSERT_EQ(RunGame(args), 0);

    std::vector<Landing> landings;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] == "landing") landings.push_back({e["score"].get<int>(), e["t"].get<double>(), e["time_scale"].get<double>()});
    }
    ASSERT_GE(landings.size(), 120u);
    EXPECT_GT(landings[119].timeScale, 1.04) << "the speed-up is on by landing 120";

    auto rec = WavFile::Load(wav);
    ASSERT_TRUE(rec);
    const auto clicks = Onsets(*rec);
    ASSERT_GE(clicks.size(), 120u);
    // Landing n is on the n-th heard click (the recording starts with the game's clock).
    double worst = 0;
    int worstAt = 0;
    for (std::size_t k = 0; k < 120; ++k) {
        const double d = std::fabs(landings[k].t - clicks[k]);
        if (d > worst) worst = d, worstAt = landings[k].score;
    }
    EXPECT_LT(worst, 0.005) << "worst at landing " << worstAt << ", time scale " << landings[static_cast<std::size_t>(worstAt - 1)].timeScale;
}

INSTANTIATE_TEST_SUITE_P(UpSpeedMax, StretchedRunTest, ::testing::Values("default", "UpSpeedMax=2"),
                         [](const auto& info) { return std::string(info.param) == "default" ? "Default" : "Two"; });

}  // namespace
