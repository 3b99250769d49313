/*
 * Checks MP3 decoding against files made by real encoders. One generated clip with a pulse at a
 * known time is saved as WAV, encoded by lame or ffmpeg, decoded again, and compared in rate,
 * channels, length and, where the rate was kept, pulse position. A second fixture writes broken
 * files once for its suite and feeds them to the asynchronous clip requests, so those tests run
 * engine frames until a request is done. The same fixture's good file serves to check in which
 * frame completion arrives and how a download is decoded.
 */
#include "platform/audio/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>

#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/DecodeWorker.h"
#include "platform/core/Files.h"
#include "platform/audio/WavFile.h"
#include "platform/net/WebRequests.h"
#include "support/FixtureServer.h"
#include "support/AudioTestBase.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

constexpr int kRate = 44100;
constexpr double kClickAt = 0.99;

// A short 2 kHz pulse (one Hann-windowed burst), the thing whose time we measure.
float Pulse(int i) {
    // 44 frames are about 1 ms at 44100 Hz, which holds two cycles of the 2 kHz tone. The window
    // is zero at i = 0 and i = 43, so the burst starts and ends without a step.
    const int n = 44;
    if (i < 0 || i >= n) return 0;
    double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
    return static_cast<float>(w * std::sin(2 * M_PI * 2000.0 * i / kRate));
}

// 3 s of stereo: quiet noise (so the encoder has something to chew on) and the pulse at 0.99 s.
AudioClipPtr Source() {
    const int frames = kRate * 3;
    std::vector<std::int16_t> pcm(frames * 2);
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-40, 40);
    const int click = static_cast<int>(std::lround(kClickAt * kRate));
    for (int i = 0; i < frames; ++i) {
        // The peak stays near 24000 + 40, well inside 16 bits, so the cast cannot wrap. The pulse
        // starts at frame 0.99 * 44100 = 43659.
        int v = noise(rng) + static_cast<int>(24000 * Pulse(i - click));
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<std::int16_t>(v);
    }
    return AudioClip::Create("source", kRate, 2, std::move(pcm));
}

// Lag (in frames) of the pulse in the decoded clip against where it was encoded, by
// cross-correlating the left channel around the click.
double PulseLag(const AudioClip& clip) {
    const int click = static_cast<int>(std::lround(kClickAt * clip.frequency()));
    double best = -1e300;
    int bestLag = 0;
    // The search covers 300 frames either way, about 6.8 ms at 44100 Hz. A pulse further off is
    // not measured; the result is then just the best chance match. Pulse() is built for kRate, so
    // the lag means something only for clips at that rate.
    for (int lag = -300; lag <= 300; ++lag) {
        double s = 0;
        for (int i = 0; i < 44; ++i) {
            std::int64_t j = click + lag + i;
            if (j < 0 || j >= clip.samples()) continue;
            s += Pulse(i) * clip.data()[j * clip.channels()];
        }
        // The strict comparison keeps the first of equal sums: a silent clip scores 0 everywhere
        // and returns -300, which fails the timing check instead of passing as lag 0.
        if (s > best) best = s, bestLag = lag;
    }
    return bestLag;
}

class Mp3Files : public ::testing::Test {
protected:
    static inline std::unique_ptr<TempDir> dir;
    static inline AudioClipPtr source;

    // Runs once for the suite, so the encoder cases share one source file and one picture and only
    // add their own output.
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        source = Source();
        ASSERT_TRUE(WavFile::Save(dir->File("src.wav"), *source));
        // A 300 KB "picture" for the ID3v2 tag: JPEG magic, then noise.
        std::string pic = "\xFF\xD8\xFF\xE0";
        std::mt19937 rng(3);
        for (int i = 0; i < 300 * 1024; ++i) pic.push_back(static_cast<char>(rng()));
        ASSERT_TRUE(Files::WriteWhole(dir->File("pic.jpg"), pic));
    }
    static void TearDownTestSuite() { dir.reset(); }
};

struct EncodeCase {
    std::string name;
    // PIC is replaced too, by the picture file. Only a whole argument equal to the word is
    // replaced, and the first one is the program to run.
    std::vector<std::string> args;  // IN and OUT are replaced by the paths
    int rate;
    int channels;
};

class Mp3Encoded : public Mp3Files, public ::testing::WithParamInterface<EncodeCase> {};

TEST_P(Mp3Encoded, DecodesGaplessToTheSourceLengthAndTiming) {
    const auto& c = GetParam();
    std::string out = dir->File((c.name + ".mp3"));
    std::vector<std::string> args;
    for (auto a : c.args) args.push_back(a == "IN" ? dir->File("src.wav") : a == "OUT" ? out : a == "PIC" ? dir->File("pic.jpg") : a);
    ASSERT_TRUE(RunProgram(args)) << args[0] << " failed for " << c.name;

    std::string err;
    auto clip = Mp3Decoder::DecodeFile(out, &err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    // An MP3 frame holds 1152 samples per channel in MPEG-1 (32 kHz and up) and 576 in the
    // lower-rate MPEG-2 and 2.5 versions. The length may be off by one such frame at most.
    const double perFrame = c.rate >= 32000 ? 1152 : 576;
    // The source has 132300 frames, so a 22050 Hz file should give 66150 and a 16000 Hz one 48000.
    // The cast comes first so that the division is not an integer one.
    const double expected = static_cast<double>(source->samples()) * c.rate / kRate;
    EXPECT_NEAR(static_cast<double>(clip->samples()), expected, perFrame) << c.name;
    // Where the pulse lands: ±0.1 ms (files kept at the source's rate; a resampling encoder
    // shifts it by its own filter).
    if (c.rate == kRate) {
        // 0.0001 s is 4.41 frames at 44100 Hz, so a lag of 4 frames passes and 5 fails.
        EXPECT_LE(std::abs(PulseLag(*clip)) / c.rate, 0.0001) << c.name << " lag " << PulseLag(*clip) << " frames";
    }
}

// The case name becomes both the test's name and the file's stem, so it must be unique and hold
// only letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Encoders, Mp3Encoded,
    ::testing::Values(
        EncodeCase{"lame_cbr128", {"lame", "--quiet", "-b", "128", "IN", "OUT"}, 44100, 2},
        EncodeCase{"lame_vbr", {"lame", "--quiet", "-V", "4", "IN", "OUT"}, 44100, 2},
        EncodeCase{"lame_mono_22k", {"lame", "--quiet", "-m", "m", "--resample", "22.05", "-b", "64", "IN", "OUT"}, 22050, 1},
        EncodeCase{"lame_mpeg2_16k", {"lame", "--quiet", "--resample", "16", "-b", "48", "IN", "OUT"}, 16000, 2},
        EncodeCase{"lame_mpeg25_8k", {"lame", "--quiet", "-m", "m", "--resample", "8", "-b", "32", "IN", "OUT"}, 8000, 1},
        EncodeCase{"lame_id3v1", {"lame", "--quiet", "--id3v1-only", "--tt", "Title", "--ta", "Artist", "IN", "OUT"}, 44100, 2},
        EncodeCase{"lame_picture", {"lame", "--quiet", "--ti", "PIC", "--tt", "Big cover", "IN", "OUT"}, 44100, 2},
        EncodeCase{"ffmpeg_cbr192", {"ffmpeg", "-nostdin", "-y", "-i", "IN", "-c:a", "libmp3lame", "-b:a", "192k", "OUT"}, 44100, 2},
        EncodeCase{"ffmpeg_vbr", {"ffmpeg", "-nostdin", "-y", "-i", "IN", "-c:a", "libmp3lame", "-q:a", "2", "OUT"}, 44100, 2},
        EncodeCase{"ffmpeg_mono_22k", {"ffmpeg", "-nostdin", "-y", "-i", "IN", "-ac", "1", "-ar", "22050", "-c:a", "libmp3lame", "OUT"}, 22050, 1},
        EncodeCase{"ffmpeg_mpeg2_24k", {"ffmpeg", "-nostdin", "-y", "-i", "IN", "-ar", "24000", "-c:a", "libmp3lame", "-b:a", "64k", "OUT"}, 24000, 2},
        EncodeCase{"ffmpeg_48k", {"ffmpeg", "-nostdin", "-y", "-i", "IN", "-ar", "48000", "-c:a", "libmp3lame", "OUT"}, 48000, 2}),
    [](const auto& info) { return info.param.name; });

// Bad input: each request ends not ok, with one log line, and the game goes on.
class Mp3BadInput : public AudioTestBase {
protected:
    static inline std::unique_ptr<TempDir> dir;
    // The tag header in badtag.mp3 is built with an explicit length of 10 because it contains zero
    // bytes. Its four size bytes carry 7 bits each, so 7F four times claims 2^28 - 1 bytes, while
    // only 5000 follow.
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        std::mt19937 rng(11);
        std::string noise;
        for (int i = 0; i < 200000; ++i) noise.push_back(static_cast<char>(rng()));
        Files::WriteWhole(dir->File("random.mp3"), noise);
        Files::WriteWhole(dir->File("empty.mp3"), "");
        Files::WriteWhole(dir->File("text.mp3"), "<html><body>404 Not Found</body></html>\n");
        WavFile::Save(dir->File("src.wav"), *Source());
        RunProgram({"lame", "--quiet", "-b", "128", dir->File("src.wav"), dir->File("full.mp3")});
        auto full = Files::ReadAll(dir->File("full.mp3")).value_or("");
        // The first half still holds real MP3 frames, so this file has to be refused for what is
        // missing, not because nothing in it can be decoded.
        Files::WriteWhole(dir->File("cut.mp3"), full.substr(0, full.size() / 2));
        // An ID3v2 header that claims more than the file holds.
        Files::WriteWhole(dir->File("badtag.mp3"), std::string("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + noise.substr(0, 5000));
    }
    static void TearDownTestSuite() { dir.reset(); }
};

TEST_F(Mp3BadInput, EachFailsCleanlyWithOneLogLine) {
    for (std::string name : {"random.mp3", "empty.mp3", "text.mp3", "cut.mp3", "badtag.mp3", "missing.mp3"}) {
        // Capture starts before the request and anew for each file, so the count of newlines below
        // belongs to this file alone. Nothing ever writes missing.mp3.
        Log::StartCapture();
        auto req = AudioClipRequest::Get("file://" + dir->File(name));
        EXPECT_FALSE(req->isDone()) << "completion comes in a later frame";
        ASSERT_TRUE(Engine::RunUntil([&] { return req->isDone(); }, 10)) << name;
        EXPECT_FALSE(req->ok()) << name;
        EXPECT_FALSE(req->clip()) << name;
        EXPECT_FALSE(req->error().empty()) << name;
        std::string log = Log::Captured();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << name << ": " << log;
        EXPECT_NE(log.find("AudioClipRequest.Get file://"), std::string::npos) << log;
        EXPECT_NE(log.find(" ex:"), std::string::npos) << log;
    }
    // The good file still decodes after all that.
    auto good = AudioClipRequest::Get("file://" + dir->File("full.mp3"));
    ASSERT_TRUE(Engine::RunUntil([&] { return good->isDone(); }, 10));
    EXPECT_TRUE(good->ok()) << good->error();
}

TEST_F(Mp3BadInput, CompletesOnTheMainThreadInTheNextFrameOnTheVirtualClock) {
    auto req = AudioClipRequest::Get("file://" + dir->File("full.mp3"));
    int calls = 0;
    // Starts at -1, a value no frame counter would give, so a callback that never ran cannot match
    // asked + 1.
    std::int64_t frame = -1;
    req->OnComplete([&](AudioClipRequest& r) {
        ++calls;
        frame = Time::frameCount;
        EXPECT_TRUE(r.ok());
    });
    const auto asked = Time::frameCount;
    // A single frame has to be enough, although the decode goes through a worker: the result may
    // not slip to a later frame when decoding is slow.
    Engine::RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frame, asked + 1);
    // 0.03 s is 1323 frames at 44100 Hz, a little more than one MP3 frame of 1152.
    EXPECT_NEAR(req->clip()->length(), 3.0, 0.03);
    int late = 0;
    req->OnComplete([&](AudioClipRequest&) { ++late; });  // already done: at once
    EXPECT_EQ(late, 1);
    EXPECT_EQ(DecodeWorker::Pending(), 0u);
}

TEST_F(Mp3BadInput, HttpAddressesAreDownloadedThenDecoded) {
    WebRequests::Init();
    FixtureServer server;
    server.Text("/Preview/song.mp3", Files::ReadAll(dir->File("full.mp3")).value_or(""), 200, "audio/mpeg");
    server.Text("/Preview/gone.mp3", "not here", 404);
    Log::StartCapture();
    auto good = AudioClipRequest::Get(server.Url("/Preview/song.mp3"));
    auto gone = AudioClipRequest::Get(server.Url("/Preview/gone.mp3"));
    // The download takes real time, so the deadline is read from the steady clock and not counted
    // in frames.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Running out of time only ends the loop; the assertion on the good request below then reports
    // it.
    while (!(good->isDone() && gone->isDone()) && std::chrono::steady_clock::now() < until) {
        Engine::RunFrame();
        WebRequests::WaitForActivity(10);
    }
    ASSERT_TRUE(good->ok()) << good->error();
    EXPECT_EQ(good->clip()->name(), "song.mp3");
    EXPECT_NEAR(good->clip()->length(), 3.0, 0.03);
    EXPECT_FALSE(gone->ok());
    std::string log = Log::Captured();
    // Only the 404 may log; a second line would mean that the successful download had logged
    // something as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("gone.mp3 ex:"), std::string::npos) << log;
    WebRequests::Reset();
}

}  // namespace
