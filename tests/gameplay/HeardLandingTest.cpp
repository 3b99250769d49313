#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"
#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "support/ClickTrack.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// Landings against the clicks of a click track as heard: the real binary, headless, records what
// it played; the clicks are found in that recording from its samples alone. The virtual device
// mixes exactly each frame's duration from the first frame on, so sample n is heard at game time
// n / rate, and a landing's event is dated at its game time.
namespace {
struct Case {
    int fps;
    double bpm;
    std::string format = "mp3";  // an own song's FLAC or Opus (48 kHz, resampled by the mixer) too
};

// First sample of each click: above a low level after a quiet gap, refined to 30 % of its peak.
std::vector<double> Onsets(const AudioClip& clip) {
    std::vector<double> out;
    const int ch = clip.channels(), rate = clip.frequency();
    const std::int64_t n = clip.samples();
    auto at = [&](std::int64_t i) { return std::abs(static_cast<int>(clip.data()[i * ch])); };
    for (std::int64_t i = 0; i < n;) {
        if (at(i) <= 400) {
            ++i;
            continue;
        }
        int peak = 0;
        for (std::int64_t j = i; j < std::min(n, i + rate / 100); ++j) peak = std::max(peak, at(j));
        std::int64_t j = i;
        while (at(j) < 0.3 * peak) ++j;
        out.push_back(static_cast<double>(j) / rate);
        i = j + rate / 5;
    }
    return out;
}

class HeardLandingTest : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(HeardLandingTest, EveryLandingIsDatedOnItsHeardClick) {
    const Case c = GetParam();
    TempDir dir;
    ClickTrack track;
    track.bpm = c.bpm;
    track.first = 1.0;
    track.seconds = 45;
    const std::string song = dir.File("clicks." + c.format);
    if (c.format == "flac")
        ASSERT_TRUE(track.WriteWith(song, {"flac", "-s", "-f", "-o", "OUT", "IN"}));
    else if (c.format == "opus")
        ASSERT_TRUE(track.WriteWith(song, {"opusenc", "--quiet", "IN", "OUT"}));
    else
        ASSERT_TRUE(track.WriteMp3(song));
    // Effects off: the recording holds the clicks only.
    ASSERT_TRUE(Files::EnsureDir(dir.File("data")));
    ASSERT_TRUE(SettingsStore::Open(dir.File("data/prefs.db")));
    SettingsStore::SetInt("sound", 0);
    SettingsStore::Save();
    SettingsStore::Close();

    const std::string events = dir.File("events.jsonl"), wav = dir.File("out.wav");
    ASSERT_EQ(RunProgramCode({GameBinary(), "--headless", "--fps", std::to_string(c.fps), "--seconds", "44",
                              "--data-dir", dir.File("data"), "--events", events, "--record-audio", wav, "--song",
                              song, "--bpm", std::to_string(c.bpm), "--start", "1.0", "--autoplay", "--set",
                              "UpSpeedMax=1"}),
              0);
    auto clip = WavFile::Load(wav);
    ASSERT_TRUE(clip);
    const std::vector<double> clicks = Onsets(*clip);
    ASSERT_GT(clicks.size(), 20u);

    std::ifstream in(events);
    double sum = 0, worst = 0;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] != "landing") continue;
        const double t = e["t"].get<double>();
        if (t > clicks.back() + 0.1) break;
        double near = clicks.front();
        for (double k : clicks)
            if (std::fabs(k - t) < std::fabs(near - t)) near = k;
        const double err = (t - near) * 1000;
        sum += err;
        worst = std::max(worst, std::fabs(err));
        ++n;
    }
    ASSERT_GT(n, 20);
    // Dated at the physics step that finds it, a landing came up to a step (4.2 ms) late.
    EXPECT_LE(std::fabs(sum / n), 0.5) << "mean of " << n << " landings";
    EXPECT_LE(worst, 1.0);
    std::printf("[ %d fps, %.0f BPM, %s ] %d landings: mean %+.3f ms, worst %.3f ms\n", c.fps, c.bpm, c.format.c_str(), n, sum / n, worst);
}

INSTANTIATE_TEST_SUITE_P(Rates, HeardLandingTest,
                         ::testing::Values(Case{30, 128}, Case{60, 128}, Case{144, 93}, Case{60, 93},
                                           Case{60, 128, "flac"}, Case{144, 93, "opus"}),
                         [](const auto& info) {
                             return std::to_string(info.param.fps) + "fps" +
                                    std::to_string(static_cast<int>(info.param.bpm)) + "bpm" +
                                    (info.param.format == "mp3" ? "" : info.param.format);
                         });
