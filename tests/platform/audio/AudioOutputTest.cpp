#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>

#include <unistd.h>

#include "platform/audio/WavFile.h"
#include "platform/core/Files.h"
#include "support/AudioTestBase.h"

namespace {

// Device frames the virtual device owes after n frames of the virtual clock.
std::int64_t OwedFrames(int n, int fps, int rate) {
    double carry = 0;
    std::int64_t total = 0;
    const float dt = static_cast<float>(1.0 / fps);
    for (int i = 0; i < n; ++i) {
        carry += static_cast<double>(dt) * rate;
        auto f = static_cast<std::int64_t>(std::floor(carry));
        carry -= static_cast<double>(f);
        total += f;
    }
    return total;
}

class AudioOutputTest : public AudioTestBase {};

TEST_F(AudioOutputTest, VirtualDeviceMixesExactlyTheFrameTime) {
    auto& music = AudioOutput::Music();
    music.SetClip(Clicks(44100, 2, 44100 * 30, {}));
    music.Play();
    Engine::RunFrames(600);
    EXPECT_EQ(AudioOutput::MixedFrames(), OwedFrames(600, 60, 44100));
    EXPECT_EQ(music.timeSamples(), AudioOutput::MixedFrames());
    EXPECT_NEAR(music.time(), Time::unscaledTime, 1.0 / 44100);
}

// The position is exact whatever the ratio between clip and device rates.
struct RateCase {
    int clipRate, deviceRate, fps;
};
class AudioRateTest : public AudioTestBase, public ::testing::WithParamInterface<RateCase> {
    int deviceRate() const override { return GetParam().deviceRate; }
    int fps() const override { return GetParam().fps; }
};

TEST_P(AudioRateTest, PositionIsTheExactRatioOfMixedFrames) {
    const auto p = GetParam();
    auto& music = AudioOutput::Music();
    music.SetClip(Clicks(p.clipRate, 1, static_cast<std::int64_t>(p.clipRate) * 60, {}));
    music.Play();
    for (int n : {1, 7, 100, 997}) {
        Engine::RunFrames(n);
        // Exact rational position: mixed * clipRate / deviceRate.
        const std::int64_t mixed = AudioOutput::MixedFrames();
        EXPECT_EQ(music.timeSamples(), mixed * p.clipRate / p.deviceRate);
        EXPECT_NEAR(music.time(), static_cast<double>(mixed) / p.deviceRate, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioRateTest,
                         ::testing::Values(RateCase{44100, 44100, 60}, RateCase{44100, 48000, 60},
                                           RateCase{22050, 44100, 30}, RateCase{8000, 48000, 144},
                                           RateCase{48000, 44100, 60}));

// A click at clip frame k is heard at device frame k * deviceRate / clipRate.
class AudioRecordTest : public AudioTestBase, public ::testing::WithParamInterface<RateCase> {
protected:
    int deviceRate() const override { return GetParam().deviceRate; }
    std::string recordPath() const override {
        return (std::filesystem::temp_directory_path() /
                ("bb_record_" + std::to_string(GetParam().clipRate) + "_" + std::to_string(GetParam().deviceRate) + ".wav"))
            .string();
    }
};

TEST_P(AudioRecordTest, RecordingHoldsTheMixAndClicksLandOnTheirFrames) {
    const auto p = GetParam();
    const std::int64_t click = p.clipRate / 2;  // 0.5 s
    AudioOutput::Music().SetClip(Clicks(p.clipRate, 2, p.clipRate, {click}));
    AudioOutput::Music().Play();
    Engine::RunFrames(90);
    EXPECT_FALSE(AudioOutput::Music().isPlaying()) << "a clip that does not loop stops at its end";
    AudioOutput::Shutdown();  // finishes the file

    std::string err;
    auto rec = WavFile::Load(recordPath(), &err);
    ASSERT_TRUE(rec) << err;
    EXPECT_EQ(rec->frequency(), p.deviceRate);
    EXPECT_EQ(rec->channels(), 2);
    EXPECT_EQ(rec->samples(), OwedFrames(90, 60, p.deviceRate));
    std::int64_t peak = 0;
    for (std::int64_t i = 0; i < rec->samples(); ++i)
        if (std::abs(rec->data()[i * 2]) > std::abs(rec->data()[peak * 2])) peak = i;
    EXPECT_EQ(peak, click * p.deviceRate / p.clipRate);
    EXPECT_GT(rec->data()[peak * 2], 20000);
    std::remove(recordPath().c_str());
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioRecordTest,
                         ::testing::Values(RateCase{44100, 44100, 60}, RateCase{22050, 44100, 60},
                                           RateCase{24000, 48000, 60}));

TEST_F(AudioOutputTest, PauseKeepsThePositionStopRewindsPlayResumes) {
    auto& music = AudioOutput::Music();
    music.SetClip(Clicks(44100, 2, 44100 * 10, {}));
    music.Play();
    Engine::RunFrames(60);
    const auto at = music.timeSamples();
    music.Pause();
    EXPECT_FALSE(music.isPlaying());
    Engine::RunFrames(30);
    EXPECT_EQ(music.timeSamples(), at);
    music.Play();
    Engine::RunFrames(30);
    EXPECT_EQ(music.timeSamples(), at + (AudioOutput::MixedFrames() - OwedFrames(90, 60, 44100)));
    music.Stop();
    EXPECT_EQ(music.timeSamples(), 0);
    music.SetTime(2.5);
    EXPECT_DOUBLE_EQ(music.time(), 2.5);
    music.SetTime(99);  // past the end: held at the end
    EXPECT_DOUBLE_EQ(music.time(), 10.0);
}

TEST_F(AudioOutputTest, LoopWrapsThePositionAndKeepsPlaying) {
    auto& music = AudioOutput::Music();
    music.SetClip(Clicks(44100, 2, 44100, {}));  // 1 s
    music.SetLoop(true);
    music.Play();
    Engine::RunFrames(150);  // 2.5 s
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.timeSamples(), AudioOutput::MixedFrames() % 44100);
}

// A loop read only now and then (a screen that looks once a beat): a wrap since the last read
// must not look like a small step back and hold the position.
TEST_F(AudioOutputTest, LoopReadRarelyStillFollowsItsWraps) {
    auto& music = AudioOutput::Music();
    music.SetClip(Level(44100, 26460, 100));  // 0.6 s
    music.SetLoop(true);
    music.Play();
    Engine::RunFrames(13);
    EXPECT_NEAR(music.time(), 13 / 60.0, 1e-3);
    Engine::RunFrames(27);  // 0.45 s on: past the end, 0.0667 s into the next pass
    EXPECT_NEAR(music.time(), 40 / 60.0 - 0.6, 1e-3);
}

TEST_F(AudioOutputTest, LoopSeekedToItsEndPlaysOnFromItsStart) {
    auto& music = AudioOutput::Music();
    music.SetClip(Clicks(44100, 2, 100, {0}));  // device rate, stereo: the direct read
    music.SetLoop(true);
    music.SetTimeSamples(100);
    music.Play();
    std::vector<std::int16_t> out(2 * 4);
    AudioOutput::Mix(out.data(), 4);
    EXPECT_EQ(out[0], 30000);
    EXPECT_EQ(out[1], 30000);
    EXPECT_EQ(out[2], 0);
}

TEST_F(AudioOutputTest, TimeSetWithoutAClipIsKept) {
    auto& music = AudioOutput::Music();
    music.SetTime(3.25);
    EXPECT_DOUBLE_EQ(music.time(), 3.25);
    music.Play();  // nothing to play
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioOutputTest, OneShotsOverlapAndFollowTheOutputVolume) {
    auto& fx = AudioOutput::Effects();
    auto level = Level(44100, 4410, 1000);
    fx.SetVolume(0.5f);
    Engine::RunFrames(1);  // let the volume settle (the mixer ramps changes over a block)
    fx.PlayOneShot(level);
    fx.PlayOneShot(level);
    EXPECT_EQ(fx.oneShotCount(), 2);
    std::vector<std::int16_t> out(2 * 100);
    AudioOutput::Mix(out.data(), 100);
    EXPECT_EQ(out[0], 1000);  // two sounds at half volume
    EXPECT_EQ(out[199], 1000);
    Engine::RunFrames(10);
    EXPECT_EQ(fx.oneShotCount(), 0) << "finished one-shots are dropped";
}

// A volume set on a silent output holds from the first frame it plays: the song of a run
// started with the music switched off must not sound for a block, ramping down from full.
TEST_F(AudioOutputTest, StartFromSilenceTakesTheVolumeAtOnce) {
    struct Case {
        float before, after;  // set before Play, and right after it in the same frame
        std::int16_t first;
    };
    for (Case c : {Case{0.0f, 0.0f, 0}, Case{0.5f, 0.5f, 500}, Case{1.0f, 0.0f, 0}, Case{1.0f, 0.25f, 250}}) {
        auto& music = AudioOutput::Music();
        music.Stop();
        music.SetClip(Level(44100, 44100, 1000));
        Engine::RunFrames(1);
        music.SetVolume(c.before);
        music.Play();
        music.SetVolume(c.after);
        std::vector<std::int16_t> out(2 * 100);
        AudioOutput::Mix(out.data(), 100);
        EXPECT_EQ(out[0], c.first) << c.before << " then " << c.after;
        EXPECT_EQ(out[199], c.first) << c.before << " then " << c.after;
    }
}

TEST_F(AudioOutputTest, OutputsMixTogetherAndClip) {
    AudioOutput::Music().SetClip(Level(44100, 44100, 30000));
    AudioOutput::Preview().SetClip(Level(44100, 44100, 30000));
    AudioOutput::Music().Play();
    AudioOutput::Preview().Play();
    std::vector<std::int16_t> out(2 * 64);
    AudioOutput::Mix(out.data(), 64);
    EXPECT_EQ(out[10], 32767);
}

// With nothing listening the outputs only move on: every position, end and dropped one-shot
// must come out as the mixing would leave them, whatever the rates, loops and block sizes.
struct UnheardCase {
    const char* name;
    int clipRate, channels;
    std::int64_t frames, startAt;
    bool loop;
    int oneShotRate;
};
class UnheardAdvanceTest : public AudioTestBase, public ::testing::WithParamInterface<UnheardCase> {};

TEST_P(UnheardAdvanceTest, PositionsMatchTheMixedOnes) {
    const auto p = GetParam();
    struct State {
        std::int64_t music;
        bool playing;
        int shots;
    };
    auto run = [&](bool heard) {
        auto& music = AudioOutput::Music();
        auto& fx = AudioOutput::Effects();
        music.Reset();
        fx.Reset();
        music.SetClip(Clicks(p.clipRate, p.channels, p.frames, {0}));
        music.SetLoop(p.loop);
        music.SetTimeSamples(p.startAt);
        music.Play();
        fx.PlayOneShot(Level(p.oneShotRate, 3000, 100));
        std::vector<State> states;
        std::vector<std::int16_t> out(2 * 4096);
        for (int n : {1, 735, 736, 4096, 17, 2000, 4096, 4096}) {
            if (n == 17) fx.PlayOneShot(Level(p.oneShotRate, 500, 100), 0.5f);
            if (heard) {
                AudioOutput::Mix(out.data(), n);
            } else {
                std::lock_guard lock(AudioOutput::Mutex());
                AudioOutput::MixLocked(nullptr, n);
            }
            states.push_back({music.timeSamples(), music.isPlaying(), fx.oneShotCount()});
        }
        return states;
    };
    const auto heard = run(true);
    const auto unheard = run(false);
    ASSERT_EQ(heard.size(), unheard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(unheard[i].music, heard[i].music) << "block " << i;
        EXPECT_EQ(unheard[i].playing, heard[i].playing) << "block " << i;
        EXPECT_EQ(unheard[i].shots, heard[i].shots) << "block " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnheardAdvanceTest,
    ::testing::Values(UnheardCase{"DeviceRateStereo", 44100, 2, 44100, 0, false, 44100},
                      UnheardCase{"ResampledMonoEnds", 22050, 1, 5000, 0, false, 48000},
                      UnheardCase{"DownsampledLoop", 48000, 2, 3001, 100, true, 22050},
                      UnheardCase{"LoopStartedPastItsEnd", 44100, 2, 1000, 2500, true, 44100},
                      UnheardCase{"OddRateLoopShorterThanABlock", 8000, 1, 7, 3, true, 11025},
                      UnheardCase{"StartedPastTheEnd", 32000, 2, 2000, 9000, false, 44100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavFileTest, RoundTripAndBadInput) {
    auto clip = AudioClip::Create("x", 22050, 1, {0, 1, -1, 32767, -32768});
    auto path = (std::filesystem::temp_directory_path() / "bb_wav_roundtrip.wav").string();
    ASSERT_TRUE(WavFile::Save(path, *clip));
    std::string err;
    auto back = WavFile::Load(path, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->frequency(), 22050);
    EXPECT_EQ(back->pcm(), clip->pcm());
    EXPECT_EQ(back->name(), "bb_wav_roundtrip");
    std::remove(path.c_str());

    for (std::string bad : {std::string(), std::string("RIFF"), std::string("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20),
                            std::string(200, 'x')}) {
        err.clear();
        EXPECT_FALSE(WavFile::Decode(bad, "bad", &err));
        EXPECT_FALSE(err.empty());
    }
    EXPECT_FALSE(WavFile::Load("/nonexistent/none.wav", &err));
}

}  // namespace

namespace {

// No usable sound card: the virtual device takes over, with one log line, and audio still runs.
class AudioOutputDeviceTest : public EngineTestBase {};

TEST_F(AudioOutputDeviceTest, MissingDeviceFallsBackToTheVirtualDevice) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::StartCapture();
    AudioOutput::Options o;  // not headless: try the sound card first
    EXPECT_TRUE(AudioOutput::Init(o));
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(AudioOutput::IsVirtual());
    std::string log = Log::Captured();
    EXPECT_NE(log.find("AudioOutput.Init no audio device"), std::string::npos) << log;
    EXPECT_NE(log.find("using the virtual device"), std::string::npos) << log;
    AudioOutput::Music().SetClip(AudioClip::Create("c", 44100, 1, std::vector<std::int16_t>(44100)));
    AudioOutput::Music().Play();
    Engine::RunFrames(6);
    EXPECT_EQ(AudioOutput::Music().timeSamples(), 4410);
    AudioOutput::Shutdown();
}

// A real device (SDL's dummy driver, which pulls buffers in real time like a sound card): the
// callback mixes, and the position heard is behind what was mixed by the queued audio, never
// ahead of it, and never goes back while playing.
TEST_F(AudioOutputDeviceTest, RealDevicePositionLagsTheMixAndIsMonotonic) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput::Options o;
    AudioOutput::Init(o);
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    if (AudioOutput::IsVirtual()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const int rate = AudioOutput::DeviceRate();
    auto& music = AudioOutput::Music();
    music.SetClip(AudioClip::Create("c", rate, 2, std::vector<std::int16_t>(static_cast<std::size_t>(rate) * 2 * 20)));
    music.Play();
    double last = 0;
    int backwards = 0, reads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);  // guard only
    while (AudioOutput::MixedFrames() < rate / 4 && std::chrono::steady_clock::now() < until) {
        const double t = music.time();
        const double mixed = static_cast<double>(AudioOutput::MixedFrames()) / rate;
        if (t < last) ++backwards;
        EXPECT_LE(t, mixed + 1e-9);
        last = t;
        ++reads;
        std::this_thread::yield();
    }
    EXPECT_GE(AudioOutput::MixedFrames(), rate / 4) << "the device pulled audio";
    EXPECT_EQ(backwards, 0) << "of " << reads << " reads";
    EXPECT_GT(last, 0.0);
    music.Pause();
    const double paused = music.time();
    EXPECT_GE(paused, last) << "paused at what was heard, not before it";
    // The card keeps pulling (silence) while paused; the position stays where it stopped.
    const auto mixedAtPause = AudioOutput::MixedFrames();
    const auto pausedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);  // guard only
    while (AudioOutput::MixedFrames() < mixedAtPause + rate / 10 && std::chrono::steady_clock::now() < pausedUntil)
        std::this_thread::yield();
    EXPECT_GE(AudioOutput::MixedFrames(), mixedAtPause + rate / 10) << "the device pulled audio while paused";
    EXPECT_EQ(music.time(), paused);
    AudioOutput::Shutdown();
}

}  // namespace

namespace {
// A sound card that cannot be opened (none on a build machine) gives one line of ours, and the
// sound libraries print nothing of their own.
TEST_F(AudioOutputTest, OpeningTheSoundCardPrintsNothingButOurOwnLine) {
    AudioOutput::Shutdown();
    std::string errPath = (std::filesystem::temp_directory_path() / "beatbounce-audio-stderr.txt").string();
    std::fflush(stderr);
    int saved = dup(2);
    FILE* err = std::fopen(errPath.c_str(), "w");
    ASSERT_TRUE(err);
    dup2(fileno(err), 2);
    Log::StartCapture();
    AudioOutput::Options o;
    o.headless = false;
    AudioOutput::Init(o);
    AudioOutput::Shutdown();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(err);
    auto printed = Files::ReadAll(errPath);
    std::filesystem::remove(errPath);
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, "") << "the log is quiet in tests, so anything here came from a sound library";
    std::string log = Log::Captured();
    EXPECT_TRUE(log.find("the game runs without sound") != std::string::npos ||
                log.find("AudioOutput.Init device") != std::string::npos)
        << log;
    AudioOutput::Options headless;
    headless.headless = true;
    AudioOutput::Init(headless);
}
}  // namespace
