// Tempo and first-beat detection of an imported song: time per minute of music.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/TempoDetector.h"
#include "platform/core/Files.h"

namespace {
// The packaged song: 90 s of the demo kind (kick, hats, bass, pad) at 124 BPM.
const AudioClipPtr& Song() {
    static AudioClipPtr clip = Mp3Decoder::DecodeFile(Files::AssetPath("notaderepudio.mp3"));
    return clip;
}

void SetMinutes(benchmark::State& state, double seconds) {
    const double minutes = seconds / 60.0;
    state.counters["song_minutes"] = minutes;
    // Seconds of work per minute of song: the wall time per iteration divided by the song's minutes.
    state.counters["s_per_song_minute"] =
        benchmark::Counter(minutes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Listening only (the decoded song in memory).
void BM_TempoAnalyze(benchmark::State& state) {
    const AudioClipPtr& clip = Song();
    if (!clip) {
        state.SkipWithError("packaged song missing");
        return;
    }
    for (auto _ : state) {
        auto r = TempoDetector::Analyze(*clip);
        benchmark::DoNotOptimize(r);
    }
    SetMinutes(state, clip->lengthSeconds());
}
BENCHMARK(BM_TempoAnalyze)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sound without a beat (30 s of noise at 44.1 kHz): both passes, the level's rise and aubio's
// spectral flux, run and find nothing.
void BM_TempoAnalyzeNoBeat(benchmark::State& state) {
    std::vector<std::int16_t> pcm(30 * 44100);
    std::uint32_t seed = 7;
    for (auto& s : pcm) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<std::int16_t>(static_cast<std::int32_t>(seed >> 16) - 32768) / 4;
    }
    for (auto _ : state) {
        auto r = TempoDetector::Analyze(pcm.data(), pcm.size(), 1, 44100);
        benchmark::DoNotOptimize(r);
    }
    SetMinutes(state, 0.5 * 60);
}
BENCHMARK(BM_TempoAnalyzeNoBeat)->Unit(benchmark::kMillisecond)->UseRealTime();

// What an import waits for: decoding the file and listening to it.
void BM_TempoAnalyzeFile(benchmark::State& state) {
    const std::string path = Files::AssetPath("notaderepudio.mp3");
    for (auto _ : state) {
        auto r = TempoDetector::AnalyzeFile(path);
        benchmark::DoNotOptimize(r);
    }
    if (const AudioClipPtr& clip = Song()) SetMinutes(state, clip->lengthSeconds());
}
BENCHMARK(BM_TempoAnalyzeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
