/*
 * Checks a tempo detector from both sides: click tracks and generated songs must give back the
 * tempo and first beat they were built with, and sound without a steady beat must be refused with
 * a reason. Raw samples go straight to Analyze, songs on disk go through AnalyzeFile, and the last
 * test drives DetectAsync by running engine frames until its job is done. The table of click
 * tracks applies its own tight limits, while ExpectBeat holds the wider ones shared by the other
 * tests that expect a beat.
 */
#include "platform/audio/TempoDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "platform/loop/Engine.h"
#include "support/AudioTestBase.h"
#include "support/ClickTrack.h"
#include "support/TempDir.h"

namespace {
using Kind = ClickTrack::Kind;

TempoDetector::Result Detect(const ClickTrack& c) {
    auto pcm = c.Pcm();
    return TempoDetector::Analyze(pcm.data(), pcm.size(), 1, c.rate);
}

// Tolerates 1 % in tempo and 20 ms in the first beat, so at 118 bpm a result less than 1.18 bpm
// away passes. When no beat was found the assertion leaves just this helper, so a caller's loop
// still goes on to its next song.
void ExpectBeat(const TempoDetector::Result& r, double bpm, double first, const std::string& what) {
    ASSERT_TRUE(r.found) << what << ": " << r.reason;
    EXPECT_LT(std::abs(r.bpm - bpm) / bpm, 0.01) << what << " found " << r.bpm;
    EXPECT_LT(std::abs(r.firstBeat - first), 0.020) << what << " found " << r.firstBeat;
}

// Click tracks of every kind of sound, and with something before the steady run. Tempo within
// 0.1 %, first beat within 5 ms of the run's first click: the first beat is where the steady
// grid starts, not the first sound. Accented bars tempt a detector to half the tempo, equal
// clicks at 170-180 to the half as well; sharp ticks (2.5 ms) once gave too few onsets.
TEST(TempoDetector, ClickTracksOfEveryKindGiveTheirTempoAndTheFirstBeatOfTheSteadyRun) {
    struct Case {
        const char* what;
        double bpm, first;
        Kind kind;
        bool accent = false;
        // Called after the plain fields are set, to add what sounds ahead of the grid. In the
        // stray hit case lead is 0.25 and the grid starts at 1.3, which is 1.05 s later; a beat at
        // 100 bpm lasts 0.6 s, so the hit lies 1.75 beats early and off the grid.
        std::function<void(ClickTrack&)> before = nullptr;
    } cases[] = {
        {"sine clicks at 70", 70, 0.0, Kind::Sine},
        {"noise clicks, accented, at 76", 76, 0.05, Kind::Noise, true},
        {"wood clicks at 90", 90, 0.37, Kind::Wood},
        {"sine clicks, accented, at 97.3", 97.3, 1.5, Kind::Sine, true},
        {"noise clicks at 110", 110, 0.8, Kind::Noise},
        {"sine clicks, accented, at 128", 128, 0.37, Kind::Sine, true},
        {"wood clicks, accented, at 135.5", 135.5, 0.02, Kind::Wood, true},
        {"noise clicks at 150", 150, 0.0, Kind::Noise},
        {"sine clicks, accented, at 160", 160, 0.05, Kind::Sine, true},
        {"wood clicks at 172", 172, 0.6, Kind::Wood},
        {"noise clicks, accented, at 180", 180, 1.5, Kind::Noise, true},
        {"sharp ticks at 100", 100, 0.5, Kind::Sharp},
        {"sharp ticks at 143", 143, 1.1, Kind::Sharp},
        {"sharp ticks, accented, at 175", 175, 0.03, Kind::Sharp, true},
        {"1-ms ticks at 80", 80, 0.0, Kind::Tick},
        {"1-ms ticks at 137", 137, 0.3, Kind::Tick},
        {"soft clicks at 84", 84, 0.9, Kind::Soft},
        {"soft clicks at 166", 166, 0.25, Kind::Soft},
        {"drum kicks at 95", 95, 0.6, Kind::Drum},
        {"drum kicks at 128", 128, 0.1, Kind::Drum},
        {"a stray hit 1.05 s before the grid", 100, 1.3, Kind::Sine, false, [](ClickTrack& c) { c.lead = 0.25; }},
        {"sharp ticks after a stray hit", 120, 2.0, Kind::Sharp, false, [](ClickTrack& c) { c.lead = 0.9; }},
        {"noise before the grid", 118, 2.5, Kind::Sine, false, [](ClickTrack& c) { c.noiseBefore = true; }},
        {"sharp ticks after noise", 132, 3.0, Kind::Sharp, false, [](ClickTrack& c) { c.noiseBefore = true; }},
        {"two clicks, a gap of three beats, then the run", 105, 3.2, Kind::Wood, false,
         [](ClickTrack& c) { c.preClicks = 2; c.gapBeats = 3; }},
        {"three ticks, a bar's gap, then the run", 150, 4.0, Kind::Sharp, false,
         [](ClickTrack& c) { c.preClicks = 3; c.gapBeats = 4; }},
        {"a soft lead-in before the grid", 124, 2.0, Kind::Sine, false, [](ClickTrack& c) { c.softLeadIn = true; }},
        {"drum kicks after a soft lead-in", 90, 1.8, Kind::Drum, false, [](ClickTrack& c) { c.softLeadIn = true; }},
    };
    for (auto& t : cases) {
        ClickTrack c;
        c.bpm = t.bpm;
        c.first = t.first;
        c.kind = t.kind;
        c.accent = t.accent;
        if (t.before) t.before(c);
        const auto r = Detect(c);
        // A missed beat is reported and the remaining cases still run; the continue keeps the
        // comparisons below off a result that holds no beat.
        EXPECT_TRUE(r.found) << t.what << ": " << r.reason;
        if (!r.found) continue;
        // Relative, so 70 bpm may be off by 0.07 and 180 by 0.18. Settling on half the tempo gives
        // 0.5 here and fails clearly.
        EXPECT_LT(std::abs(r.bpm - t.bpm) / t.bpm, 0.001) << t.what << ": " << r.bpm << " bpm";
        EXPECT_LT(std::abs(r.firstBeat - t.first), 0.005) << t.what << ": first beat at " << r.firstBeat;
    }
}

TEST(TempoDetector, StereoAndOtherRatesGiveTheSameBeat) {
    ClickTrack c;
    c.bpm = 118;
    c.first = 0.42;
    c.rate = 22050;
    auto mono = c.Pcm();
    std::vector<std::int16_t> stereo(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    // The length is given in frames, not samples: mono.size(), although the interleaved buffer
    // holds twice as many values.
    ExpectBeat(TempoDetector::Analyze(stereo.data(), mono.size(), 2, c.rate), 118, 0.42, "stereo 22.05 kHz");
}

TEST(TempoDetector, SoundWithoutASteadyBeatIsNotGivenOne) {
    const int rate = 44100;
    const std::size_t n = 30 * rate;
    // One generator with a fixed seed serves the noise and then the random gaps, so drawing more
    // numbers ahead of the gaps changes the click times.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    // Starts from silence and writes a decaying 1 kHz burst at each time. A burst is 44100 / 40 =
    // 1102 samples, about 25 ms, and has faded to about 6 % by its end. Samples are assigned, not
    // added, which is enough because the times used below lie further apart than one burst.
    auto clicksAt = [&](const std::vector<double>& times) {
        std::vector<std::int16_t> pcm(n, 0);
        for (double t : times)
            for (int i = 0; i < rate / 40; ++i) {
                const auto at = static_cast<std::size_t>(t * rate) + static_cast<std::size_t>(i);
                if (at < n) pcm[at] = static_cast<std::int16_t>(14000 * std::sin(6.2832 * 1000.0 * i / rate) * std::exp(-i / 400.0));
            }
        return pcm;
    };
    struct Case {
        const char* what;
        std::vector<std::int16_t> pcm;
    };
    std::vector<Case> cases;
    cases.push_back({"silence", std::vector<std::int16_t>(n, 0)});
    {
        std::vector<std::int16_t> noise(n);
        for (auto& s : noise) s = static_cast<std::int16_t>(9000 * u(rng));
        cases.push_back({"noise", noise});
    }
    {
        std::vector<std::int16_t> tone(n);
        for (std::size_t i = 0; i < n; ++i) tone[i] = static_cast<std::int16_t>(9000 * std::sin(6.2832 * 440.0 * i / rate));
        cases.push_back({"a held tone", tone});
    }
    {
        std::vector<double> t;
        std::uniform_real_distribution<double> gap(0.25, 0.9);
        for (double at = 0.2; at < 29; at += gap(rng)) t.push_back(at);
        cases.push_back({"clicks at random", clicksAt(t)});
    }
    {
        std::vector<double> t;
        double p = 0.7;
        // The step is added before it shrinks by 2 %: clicks at 0.2, 0.9, 1.586 and so on, down to
        // gaps of about 0.13 s. All steps together could reach 0.7 / 0.02 = 35 s, so the loop does
        // get to 29.
        for (double at = 0.2; at < 29; at += p, p *= 0.98) t.push_back(at);
        cases.push_back({"a tempo that speeds up", clicksAt(t)});
    }
    {
        std::vector<double> t;
        // 0.5 s is 120 bpm and 0.37 s about 162. The click at 14.7 still adds 0.5, so the faster
        // step starts from 15.2.
        for (double at = 0.2; at < 29; at += at < 15 ? 0.5 : 0.37) t.push_back(at);
        cases.push_back({"two tempi, half the song each", clicksAt(t)});
    }
    cases.push_back({"a song of five seconds", std::vector<std::int16_t>(5 * rate, 0)});
    for (const auto& c : cases) {
        auto r = TempoDetector::Analyze(c.pcm.data(), c.pcm.size(), 1, rate);
        EXPECT_FALSE(r.found) << c.what << ": " << r.bpm << " bpm at " << r.firstBeat;
        EXPECT_FALSE(r.reason.empty()) << c.what;
    }
}

// Demo songs made by our song generator (kick on every beat, off-beat hats, a pad alone before
// the first beat), encoded to mp3 and decoded as the game does.
TEST(TempoDetector, DemoSongsFromSeventyToOneEighty) {
    TempDir dir;
    const std::string tool = std::string(BEATBOUNCE_BINARY_DIR) + "/beatbounce-tool";
    struct Song {
        double bpm, first;
    };
    for (Song s : {Song{70, 0.4}, Song{84, 1.2}, Song{111.1, 0.13}, Song{124, 0.6}, Song{152, 0.75},
                   Song{165, 0.1}, Song{180, 0.5}}) {
        const std::string path = dir.File(std::to_string(s.bpm) + ".mp3");
        // A failed run of the tool ends the whole test, as there is no song to analyse.
        // std::to_string writes six decimals, so 111.1 becomes 111.100000 in the option and in the
        // file name.
        ASSERT_TRUE(RunProgram({tool, "songgen", "--out", path, "--bpm", std::to_string(s.bpm), "--offset",
                                std::to_string(s.first), "--seconds", "40", "--seed", "3"}));
        ExpectBeat(TempoDetector::AnalyzeFile(path), s.bpm, s.first, "demo song at " + std::to_string(s.bpm));
    }
}

class TempoDetectAsync : public AudioTestBase {};

TEST_F(TempoDetectAsync, RunsOffTheMainThreadAndCompletesInALaterFrame) {
    TempDir dir;
    ClickTrack c;
    c.bpm = 132;
    c.first = 0.7;
    c.seconds = 20;
    ASSERT_TRUE(c.WriteMp3(dir.File("clicks.mp3")));
    int calls = 0;
    TempoDetector::Result got;
    auto job = TempoDetector::DetectAsync(dir.File("clicks.mp3"), [&](const TempoDetector::Result& r) {
        ++calls;
        got = r;
    });
    EXPECT_FALSE(job->done);  // never in the frame that asked
    ASSERT_TRUE(Engine::RunUntil([&] { return job->done.load(); }, 10));
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(job->progress, 1.0f);
    ExpectBeat(got, 132, 0.7, "clicks.mp3");

    // Without a callback the outcome is read from the job itself. A file that is not there must
    // still set done, or whoever waits on the job would wait in vain.
    auto missing = TempoDetector::DetectAsync(dir.File("gone.mp3"));
    ASSERT_TRUE(Engine::RunUntil([&] { return missing->done.load(); }, 10));
    EXPECT_FALSE(missing->result.found);
    EXPECT_FALSE(missing->result.reason.empty());
}
}  // namespace
