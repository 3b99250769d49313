// Audio figures: mp3 decoding against the mpg123 program, memory of decoded audio, mixer cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/WavFile.h"

extern char** environ;

namespace {

bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A 3-minute stereo 192 kbps song (chords, a beat and some noise so the encoder works for it),
// made once with the lame program.
const std::string& Song() {
    static std::string path = [] {
        auto dir = std::filesystem::temp_directory_path() / ("bb_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const int rate = 44100, frames = rate * 180;
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * 2);
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> n(-1, 1);
        for (int i = 0; i < frames; ++i) {
            double t = static_cast<double>(i) / rate, beat = std::fmod(t, 0.5);
            double v = 0.2 * std::sin(6.2832 * 220 * t) + 0.15 * std::sin(6.2832 * 277.2 * t) +
                       0.12 * std::sin(6.2832 * 329.6 * t) + 0.4 * std::exp(-beat * 20) * std::sin(6.2832 * 60 * beat) +
                       0.05 * n(rng);
            pcm[2 * i] = static_cast<std::int16_t>(v * 20000);
            pcm[2 * i + 1] = static_cast<std::int16_t>(v * 19000 + 0.03 * n(rng) * 20000);
        }
        std::string wav = (dir / "song.wav").string(), mp3 = (dir / "song.mp3").string();
        WavFile::Save(wav, AudioClip("song", rate, 2, pcm));
        Run({"lame", "--quiet", "-b", "192", wav, mp3});
        std::filesystem::remove(wav);
        return mp3;
    }();
    return path;
}

double SecondsOf(const std::function<void()>& f) {
    auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// Decoding the whole song with the game's decoder; counters give the ratio against
// `mpg123 -w /dev/null` on the same file and the memory of the clip per minute.
void BM_DecodeSong3min192k(benchmark::State& state) {
    auto bytes = Files::ReadAll(Song());
    if (!bytes || bytes->empty()) {
        state.SkipWithError("could not make the song (lame missing?)");
        return;
    }
    double ours = 0;
    int runs = 0;
    AudioClipPtr clip;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        clip = Mp3Decoder::DecodeBytes(*bytes, "song.mp3");
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        ++runs;
        benchmark::DoNotOptimize(clip);
    }
    if (!clip) {
        state.SkipWithError("decode failed");
        return;
    }
    double best = 1e9;
    for (int i = 0; i < 3; ++i) best = std::min(best, SecondsOf([] { Run({"mpg123", "-q", "-w", "/dev/null", Song()}); }));
    const double minutes = clip->lengthSeconds() / 60;
    state.counters["ms_per_song"] = ours / runs * 1000;
    state.counters["mpg123_ms"] = best * 1000;
    state.counters["ratio_vs_mpg123"] = (ours / runs) / best;
    state.counters["MB_per_min"] = clip->bytes() / 1e6 / minutes;
    state.counters["x_realtime"] = clip->lengthSeconds() / (ours / runs);
}
BENCHMARK(BM_DecodeSong3min192k)->Unit(benchmark::kMillisecond)->Iterations(5);

AudioClipPtr Tone(int rate, int channels, double seconds) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate * seconds) * channels);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.031));
    return AudioClip::Create("tone", rate, channels, std::move(pcm));
}

// One second of mixed output at 44.1 kHz: music (at its own rate) on the music output, the
// effects output with a number of overlapping one-shots. Time per iteration is the CPU cost of
// one second of sound.
void BM_MixOneSecond(benchmark::State& state) {
    const int musicRate = static_cast<int>(state.range(0));
    const int oneShots = static_cast<int>(state.range(1));
    Log::SetQuiet(true);
    AudioOutput::Options o;
    o.headless = true;
    AudioOutput::Init(o);
    auto& music = AudioOutput::Music();
    music.SetClip(Tone(musicRate, 2, 600));
    music.SetLoop(true);
    music.SetVolume(0.8f);
    music.Play();
    auto fx = Tone(22050, 1, 600);
    for (int i = 0; i < oneShots; ++i) AudioOutput::Effects().PlayOneShot(fx);
    std::vector<std::int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (int block = 0; block < 44100 / 1024 + 1; ++block) AudioOutput::Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    AudioOutput::Shutdown();
}
BENCHMARK(BM_MixOneSecond)->Args({44100, 0})->Args({22050, 0})->Args({48000, 0})->Args({44100, 8})->Unit(benchmark::kMicrosecond);

// One second of the music output at 44.1 kHz stereo through the time stretch: speed in
// thousandths (1000 is the plain path), and whether the speed moves a little at every 60 Hz
// frame (a ramp each step, as during the speed-up). Time per iteration is the CPU cost of one
// second of sound.
void BM_MixOneSecondStretched(benchmark::State& state) {
    const double speed = static_cast<double>(state.range(0)) / 1000;
    const bool moving = state.range(1) != 0;
    Log::SetQuiet(true);
    AudioOutput::Options o;
    o.headless = true;
    AudioOutput::Init(o);
    auto& music = AudioOutput::Music();
    static const AudioClipPtr song = Mp3Decoder::DecodeFile(Song());
    music.SetClip(song);
    music.SetLoop(true);
    music.SetVolume(0.8f);
    music.Play();
    music.SetSpeed(speed);
    std::vector<std::int16_t> out(735 * 2);
    double s = speed;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            if (moving) music.SetSpeed(s += 0.00002);
            AudioOutput::Mix(out.data(), 735);
        }
        benchmark::DoNotOptimize(out.data());
    }
    AudioOutput::Shutdown();
}
BENCHMARK(BM_MixOneSecondStretched)
    ->Args({1000, 0})
    ->Args({1150, 0})
    ->Args({1150, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
