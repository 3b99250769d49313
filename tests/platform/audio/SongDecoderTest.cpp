/*
 * Runs generated clips of noise with one pulse through external encoders for FLAC, Vorbis, Opus,
 * WAV and MP3, and checks the detected format, rate, channels, exact length and pulse position of
 * what is decoded. Lossless mono and stereo files must return the very samples. Further tests
 * cover titles read from tags and the recognised file extensions. The last fixture derives many
 * damaged files from four good ones, then sends them through both the clip requests and the tempo
 * detector, expecting a clean refusal from each, and checks that good files still load afterwards.
 */
#include "platform/audio/SongDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "common/Base64.h"
#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/TempoDetector.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "support/AudioTestBase.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

constexpr double kClickAt = 0.99;

// A short 2 kHz burst (Hann window): the thing whose time we measure.
float Pulse(int i, int rate) {
    // The burst lasts about 1 ms at any rate: 44 frames at 44100 Hz, 48 at 48000, 22 at 22050.
    // That lets PulseLag build its template at the rate of the decoded clip.
    const int n = rate / 1000;
    if (i < 0 || i >= n) return 0;
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
    return static_cast<float>(w * std::sin(2 * M_PI * 2000.0 * i / rate));
}

// 3 s of quiet noise with the pulse at 0.99 s, on every channel.
AudioClipPtr Source(int rate, int channels) {
    const int frames = rate * 3;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * channels);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-40, 40);
    const int click = static_cast<int>(std::lround(kClickAt * rate));
    for (int i = 0; i < frames; ++i) {
        const int v = static_cast<int>(24000 * Pulse(i - click, rate));
        // Each channel draws its own noise, so left and right differ, and swapped or duplicated
        // channels show up in the sample comparison of the lossless cases. The sum stays near
        // 24040 at most and fits 16 bits.
        for (int c = 0; c < channels; ++c) pcm[static_cast<std::size_t>(i) * channels + c] = static_cast<std::int16_t>(v + noise(rng));
    }
    return AudioClip::Create("source", rate, channels, std::move(pcm));
}

// Lag in frames of the pulse in the decoded clip against where it was encoded (left channel).
int PulseLag(const AudioClip& clip) {
    const int rate = clip.frequency();
    // The place is computed from the clip's own rate, so it also holds after a resample: frame
    // 43659 at 44100 Hz becomes 47520 at 48000.
    const int click = static_cast<int>(std::lround(kClickAt * rate));
    double best = -1e300;
    int bestLag = 0;
    // 600 frames are 12.5 ms at 48000 Hz. A clip that is silent around the pulse scores 0 for each
    // lag and returns -600, the first one tried, so it cannot pass for a perfect match.
    for (int lag = -600; lag <= 600; ++lag) {
        double s = 0;
        for (int i = 0; i < rate / 1000; ++i) {
            const std::int64_t j = click + lag + i;
            if (j >= 0 && j < clip.samples()) s += Pulse(i, rate) * clip.data()[j * clip.channels()];
        }
        if (s > best) best = s, bestLag = lag;
    }
    return bestLag;
}

struct FormatCase {
    // Used for the file names as well as the test's name, so two cases must not share one.
    std::string name;
    int rate, channels;                 // of the source
    std::vector<std::string> encode;    // IN and OUT stand for the files
    std::string ext;
    SongDecoder::Format format;
    // What the decoder should deliver, which differs from the source where Opus turns 44100 Hz
    // into 48000 and where six channels are folded to two.
    int outRate, outChannels;
    // True also for six-channel FLAC and WAV; the test leaves those out of the sample comparison
    // because folding changes the samples.
    bool lossless;
};

class SongFormats : public ::testing::TestWithParam<FormatCase> {
protected:
    static inline std::unique_ptr<TempDir> dir;
    static void SetUpTestSuite() { dir = std::make_unique<TempDir>(); }
    static void TearDownTestSuite() { dir.reset(); }

    // Encodes the source with the case's tool; the file's path.
    static std::string Encode(const FormatCase& c, AudioClipPtr source) {
        const std::string in = dir->File(c.name + "-src.wav"), out = dir->File(c.name + "." + c.ext);
        // These checks are EXPECT and not ASSERT because GoogleTest's fatal assertions work only
        // in functions returning void. After a failure the path is still returned, and the checks
        // in the caller fail as well.
        EXPECT_TRUE(WavFile::Save(in, *source));
        std::vector<std::string> args;
        for (const auto& a : c.encode) args.push_back(a == "IN" ? in : a == "OUT" ? out : a);
        EXPECT_TRUE(RunProgram(args)) << c.encode[0];
        return out;
    }
};

// Every format decodes to the source's length and timing: a lossless one to the very samples, a
// lossy one with the pulse within a sample of where it was (Opus pre-skip and end trimming, the
// Vorbis granule end); 48 kHz stays 48 kHz (the mixer resamples), surround folds to stereo.
TEST_P(SongFormats, DecodesToTheSourcesLengthAndTiming) {
    const FormatCase& c = GetParam();
    auto source = Source(c.rate, c.channels);
    const std::string file = Encode(c, source);
    // Sniff gets the first 64 bytes and no file name, so the format has to be recognised from the
    // content alone.
    const std::string head = Files::ReadAll(file).value_or("").substr(0, 64);
    EXPECT_EQ(SongDecoder::Sniff(head), c.format);

    std::string error;
    auto clip = SongDecoder::DecodeFile(file, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency(), c.outRate);
    EXPECT_EQ(clip->channels(), c.outChannels);
    // The clip holds its samples and nothing more: reserved once from the announced length.
    EXPECT_EQ(clip->pcm().capacity(), clip->pcm().size());
    // At 44100 Hz the source has 132300 frames; encoded to Opus, which decodes at 48000, it must
    // come back as 144000. The match is exact, so encoder delay or end padding left in the clip
    // fails here, for MP3 too.
    const std::int64_t expectFrames = std::llround(static_cast<double>(source->samples()) * c.outRate / c.rate);
    EXPECT_EQ(clip->samples(), expectFrames);
    // One frame of slack where the rate was kept, two where the encoder resampled and its filter
    // may move the peak a little.
    EXPECT_NEAR(PulseLag(*clip), 0, c.outRate == c.rate ? 1 : 2);
    // The source is 16-bit, so the 24-bit, 32-bit and float files hold the same values in a wider
    // form, and converting them back must not change a single sample.
    if (c.lossless && c.channels <= 2) {
        EXPECT_EQ(clip->pcm(), source->pcm());
    }
}

// The WAV cases that use cp decode the file just as WavFile wrote it. The RF64 case forces that
// header on a small file, which would otherwise get a plain RIFF one.
INSTANTIATE_TEST_SUITE_P(
    Formats, SongFormats,
    ::testing::Values(
        FormatCase{"flac", 44100, 2, {"flac", "-s", "-f", "-o", "OUT", "IN"}, "flac", SongDecoder::Format::Flac, 44100, 2, true},
        FormatCase{"flac_mono_22k", 22050, 1, {"flac", "-s", "-f", "-8", "-o", "OUT", "IN"}, "flac", SongDecoder::Format::Flac, 22050, 1, true},
        FormatCase{"flac_24bit_48k", 48000, 2, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "IN", "-c:a", "flac", "-sample_fmt", "s32", "OUT"},
                   "flac", SongDecoder::Format::Flac, 48000, 2, true},
        FormatCase{"flac_id3", 44100, 2, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "IN", "-c:a", "flac", "-write_id3v2", "1", "-metadata", "title=Tagged", "OUT"},
                   "flac", SongDecoder::Format::Flac, 44100, 2, true},
        FormatCase{"flac_in_ogg", 44100, 2, {"flac", "-s", "-f", "--ogg", "-o", "OUT", "IN"}, "oga", SongDecoder::Format::OggFlac, 44100, 2, true},
        FormatCase{"flac_5_1", 48000, 6, {"flac", "-s", "-f", "--channel-map=none", "-o", "OUT", "IN"}, "flac", SongDecoder::Format::Flac, 48000, 2, true},
        FormatCase{"vorbis", 44100, 2, {"oggenc", "-Q", "-q", "5", "-o", "OUT", "IN"}, "ogg", SongDecoder::Format::Vorbis, 44100, 2, false},
        FormatCase{"vorbis_mono_48k", 48000, 1, {"oggenc", "-Q", "-q", "2", "-o", "OUT", "IN"}, "ogg", SongDecoder::Format::Vorbis, 48000, 1, false},
        FormatCase{"vorbis_5_1", 44100, 6, {"oggenc", "-Q", "-o", "OUT", "IN"}, "ogg", SongDecoder::Format::Vorbis, 44100, 2, false},
        FormatCase{"opus", 48000, 2, {"opusenc", "--quiet", "--bitrate", "128", "IN", "OUT"}, "opus", SongDecoder::Format::Opus, 48000, 2, false},
        FormatCase{"opus_mono", 48000, 1, {"opusenc", "--quiet", "IN", "OUT"}, "opus", SongDecoder::Format::Opus, 48000, 1, false},
        FormatCase{"opus_from_44k", 44100, 2, {"opusenc", "--quiet", "IN", "OUT"}, "opus", SongDecoder::Format::Opus, 48000, 2, false},
        FormatCase{"opus_5_1", 48000, 6, {"opusenc", "--quiet", "IN", "OUT"}, "opus", SongDecoder::Format::Opus, 48000, 2, false},
        FormatCase{"wav_16", 44100, 2, {"cp", "IN", "OUT"}, "wav", SongDecoder::Format::Wav, 44100, 2, true},
        FormatCase{"wav_24_48k", 48000, 2, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "IN", "-c:a", "pcm_s24le", "OUT"}, "wav", SongDecoder::Format::Wav, 48000, 2, true},
        FormatCase{"wav_float", 44100, 2, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "IN", "-c:a", "pcm_f32le", "OUT"}, "wav", SongDecoder::Format::Wav, 44100, 2, true},
        FormatCase{"wav_5_1", 44100, 6, {"cp", "IN", "OUT"}, "wav", SongDecoder::Format::Wav, 44100, 2, true},
        FormatCase{"wav_rf64", 44100, 2, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "IN", "-rf64", "always", "OUT"}, "wav", SongDecoder::Format::Wav, 44100, 2, true},
        FormatCase{"wav_32_int", 44100, 2, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "IN", "-c:a", "pcm_s32le", "OUT"}, "wav", SongDecoder::Format::Wav, 44100, 2, true},
        FormatCase{"wav_64_float", 44100, 1, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "IN", "-c:a", "pcm_f64le", "OUT"}, "wav", SongDecoder::Format::Wav, 44100, 1, true},
        FormatCase{"mp3", 44100, 2, {"lame", "--quiet", "-b", "192", "IN", "OUT"}, "mp3", SongDecoder::Format::Mp3, 44100, 2, false}),
    [](const auto& info) { return info.param.name; });

// Titles from the tags, each format its own kind; none falls back to the caller's rule.
TEST(SongTitles, ComeFromEachFormatsTags) {
    TempDir dir;
    const std::string in = dir.File("src.wav");
    ASSERT_TRUE(WavFile::Save(in, *Source(48000, 2)));
    struct Case {
        std::string file;
        std::vector<std::string> encode;
        // Empty when no title is expected, either because the file has no tag or because the tag
        // holds only spaces.
        std::optional<std::string> title;
    };
    const std::vector<Case> cases = {
        {"a.flac", {"flac", "-s", "-f", "-T", "TITLE=Ünder the Bridge", "-o", "OUT", in}, "Ünder the Bridge"},
        {"b.ogg", {"oggenc", "-Q", "-t", "Night Drive", "-o", "OUT", in}, "Night Drive"},
        {"c.opus", {"opusenc", "--quiet", "--title", "  Opus\tOne  ", in, "OUT"}, "Opus One"},
        {"d.mp3", {"lame", "--quiet", "--tt", "Lame Title", in, "OUT"}, "Lame Title"},
        {"e.mp3", {"lame", "--quiet", "--id3v1-only", "--tt", "Old Tag", in, "OUT"}, "Old Tag"},
        {"f.wav", {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", in, "-metadata", "title=Wave Name", "OUT"}, "Wave Name"},
        {"g.flac", {"flac", "-s", "-f", "-o", "OUT", in}, std::nullopt},
        {"h.opus", {"opusenc", "--quiet", "--title", "   ", in, "OUT"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        // Only OUT is replaced here; the input path is already in the argument list. The Opus
        // title with a tab and outer spaces must come back trimmed, with the tab turned into a
        // space.
        for (const auto& a : c.encode) args.push_back(a == "OUT" ? dir.File(c.file) : a);
        ASSERT_TRUE(RunProgram(args)) << c.file;
        EXPECT_EQ(SongDecoder::Title(dir.File(c.file)), c.title) << c.file;
    }
    // A file that cannot be opened gives the same empty result as one without a title, so callers
    // need no separate error path.
    EXPECT_EQ(SongDecoder::Title(dir.File("missing.flac")), std::nullopt);
    // The explicit length of 7 keeps the zero byte inside the string. The invalid byte FF becomes
    // the replacement character, EF BF BD in UTF-8, and the title ends at the zero byte, so the
    // letters after it are dropped.
    EXPECT_EQ(SongDecoder::CleanTitle(std::string("A\xFFZ\0rest", 7)), "A\xEF\xBF\xBDZ");
}

TEST(SongFileNames, ExtensionsOfTheFormatsInAnyCase) {
    for (const char* yes : {"a.mp3", "b.FLAC", "c.ogg", "d.oga", "e.Opus", "f.wav", "x.y.flac"})
        EXPECT_TRUE(SongDecoder::HasSongExtension(yes)) << yes;
    // Only what follows the last dot counts: a.flac.txt is refused although x.y.flac above is
    // accepted, and a bare "flac" has no extension at all.
    for (const char* no : {"flac", "a.flac.txt", "a.m4a", "a.", ".", "opus.doc"})
        EXPECT_FALSE(SongDecoder::HasSongExtension(no)) << no;
}

// Bad files of each format: the request ends not ok with one log line, the tempo listening says
// unreadable, and the next good file still decodes.
class SongBadInput : public AudioTestBase {
protected:
    static inline std::unique_ptr<TempDir> dir;
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        const std::string src = dir->File("src.wav");
        // At 48000 Hz the good files of all four formats decode to the same 144000 frames, Opus
        // included, which the wrong-extension test relies on.
        WavFile::Save(src, *Source(48000, 2));
        RunProgram({"flac", "-s", "-f", "-o", dir->File("good.flac"), src});
        RunProgram({"oggenc", "-Q", "-o", dir->File("good.ogg"), src});
        RunProgram({"opusenc", "--quiet", src, dir->File("good.opus")});
        std::filesystem::copy_file(src, dir->File("good.wav"));
        for (const char* f : {"good.flac", "good.ogg", "good.opus", "good.wav"}) {
            const std::string bytes = Files::ReadAll(dir->File(f)).value_or("");
            // The names start with "good.", five characters, so this leaves the bare extension.
            const std::string ext = std::string(f).substr(5);
            Files::WriteWhole(dir->File("cut-half." + ext), bytes.substr(0, bytes.size() / 2));
            // 200 bytes keep the start of the file, so the type can still be recognised while
            // nearly all of the audio is gone.
            Files::WriteWhole(dir->File("cut-head." + ext), bytes.substr(0, 200));
            // Cut where a page begins: every page left is whole, only the missing end tells.
            if (ext == "ogg" || ext == "opus")
                Files::WriteWhole(dir->File("cut-page." + ext), bytes.substr(0, bytes.find("OggS", bytes.size() / 2)));
            Files::WriteWhole(dir->File("zero." + ext), "");
            Files::WriteWhole(dir->File("text." + ext), "<html><body>404 Not Found</body></html>\n");
            std::string damaged = bytes;
            // Overwrites 4000 bytes from the middle on and leaves the length as it was, so only
            // the content can give the damage away. Each file must be at least 8000 bytes long for
            // the range to fit.
            for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 4000; ++i) damaged[i] = static_cast<char>(i * 7);
            Files::WriteWhole(dir->File("damaged." + ext), damaged);
        }
        // A FLAC whose stream info announces 2^36 samples, about 16 days.
        std::string flac = Files::ReadAll(dir->File("good.flac")).value_or("");
        // The stream info begins at byte 8, after the marker and the block header, and its 36-bit
        // sample total fills the low half of byte 21 and bytes 22 to 25. The OR keeps the upper
        // half, which belongs to the bits per sample.
        flac[21] = static_cast<char>(flac[21] | 0x0F);
        for (int i = 22; i < 26; ++i) flac[i] = '\xFF';
        Files::WriteWhole(dir->File("forever.flac"), flac);
        // Whole frames, but a second fewer than the stream info announces: a file cut at a frame.
        std::string more = Files::ReadAll(dir->File("good.flac")).value_or("");
        // Reads bytes 21 to 25 as one big-endian number of 40 bits: 4 bits of the sample size on
        // top, then the 36-bit total.
        std::uint64_t total = 0;
        for (int i = 21; i < 26; ++i) total = (total << 8) | static_cast<unsigned char>(more[i]);
        const std::uint64_t high = total & ~((std::uint64_t(1) << 36) - 1);
        // Adds one second at 48000 Hz, so 144000 becomes 192000. The sum is masked to 36 bits so
        // that a carry cannot spill into the sample size, which is put back unchanged.
        total = high | (((total & ((std::uint64_t(1) << 36) - 1)) + 48000) & ((std::uint64_t(1) << 36) - 1));
        // Written from the last byte to the first, since the low byte of the number belongs at the
        // end.
        for (int i = 25; i >= 21; --i, total >>= 8) more[i] = static_cast<char>(total & 0xFF);
        Files::WriteWhole(dir->File("cut-frame.flac"), more);
        // Found by the fuzzer, each of them a header libsndfile 1.2 loops on for ever: a list
        // entry claiming more than its chunk, an RF64 file without its ds64 chunk, a RIFF one.
        Files::WriteWhole(dir->File("rf64loop.wav"), Base64::Decode("UkY2NP////9XQVZFTElTVBwAAABiLwAAAAAAAOAuzAD3////oA8AAAAAAAAAAAAAZm10ICgAAAD+//8BAEAfAADAXQAAAwAYABYAGAAEAAAAAQAAAAAAEACAAACqADibcUxJU1QaAAAASU5GT0lTRlQOAAAATGF2ZjU5LjI3LjEwMABkYXRh/////+QAmeoAofMA9/3oADbwAAAAAAD/AAAA6/sA7/0=").value_or(""));
        Files::WriteWhole(dir->File("riffloop.wav"), Base64::Decode("UkY2NGQfAQlXQVZFTElTVKgAAP//////////////////////Ov/////////////////////////v/////////////////////////////////////////////////////////////////////////////////////////////1c=").value_or(""));
        Files::WriteWhole(dir->File("listloop.wav"), Base64::Decode(
            "UklGRvg+ACBXQVZFZm10ICgAAAD+/wEAQB8AAAB9AAAEACAAFgAgAAQAAAADAAAAAAAQAIAAAKoAOJtxZmFjdAQAAACgDwAATElTVCgAAABJTkZPSU5B////////////////////////////////////////mpKL3///////////////////////TQkAAABTxP9X///E/1fMNjYcAAAAYi8AMAAAMAAuADEAZGF0YYA+DgAAcAD8/wEAQB++AAiQAHDDvQCMPQCA").value_or(""));
        // An Ogg stream of no codec we play, and a file past the size cap (sparse, takes no disk).
        Files::WriteWhole(dir->File("other.ogg"), std::string("OggS\0\x02", 6) + std::string(20, '\0') + "\x01\x08" + "\x80theora" + std::string(200, 'x'));
        // The marker makes the file look like FLAC, so it cannot be refused for an unknown type.
        // It is then stretched to 2^30 + 1 bytes, one more than 1 GiB.
        Files::WriteWhole(dir->File("huge.flac"), "fLaC");
        std::filesystem::resize_file(dir->File("huge.flac"), (std::uintmax_t(1) << 30) + 1);
    }
    static void TearDownTestSuite() { dir.reset(); }
};

TEST_F(SongBadInput, EachFailsCleanlyAndTheNextGoodOneStillPlays) {
    // missing.opus is never written, so it stands for a path that does not exist. With the 19
    // names added below, 29 files are tried.
    std::vector<std::string> names = {"forever.flac", "other.ogg", "huge.flac", "missing.opus", "listloop.wav", "rf64loop.wav", "riffloop.wav",
                                      "cut-page.ogg", "cut-page.opus", "cut-frame.flac"};
    for (const char* kind : {"cut-half", "cut-head", "zero", "text", "damaged"})
        for (const char* ext : {"flac", "ogg", "opus", "wav"})
            // Plain PCM has no checks: damaged WAV samples are only noise, and play.
            if (std::string(kind) != "damaged" || std::string(ext) != "wav") names.push_back(std::string(kind) + "." + ext);
    for (const std::string& name : names) {
        Log::StartCapture();
        auto req = AudioClipRequest::Get("file://" + dir->File(name));
        ASSERT_TRUE(Engine::RunUntil([&] { return req->isDone(); }, 10)) << name;
        EXPECT_FALSE(req->ok()) << name;
        EXPECT_FALSE(req->error().empty()) << name;
        const std::string log = Log::Captured();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << name << ": " << log;
        // The detector opens the file by itself, apart from the request. It runs after the log has
        // been read, so whatever it logs does not count towards the one line allowed above.
        auto heard = TempoDetector::AnalyzeFile(dir->File(name));
        EXPECT_TRUE(heard.unreadable) << name << " " << heard.reason;
        EXPECT_FALSE(heard.found) << name;
    }
    // These run in the same process after all the failures, so a bad file that left the decoding
    // stuck or in a wrong state would show here.
    for (const char* good : {"good.flac", "good.ogg", "good.opus", "good.wav"}) {
        auto req = AudioClipRequest::Get(std::string("file://") + dir->File(good));
        ASSERT_TRUE(Engine::RunUntil([&] { return req->isDone(); }, 10));
        EXPECT_TRUE(req->ok()) << good << " " << req->error();
    }
}

// The content decides, not the name: a FLAC named .mp3, a WAV named .ogg, an Opus named .flac.
TEST_F(SongBadInput, AWrongExtensionOfARealSongStillPlays) {
    for (auto [from, to] : {std::pair{"good.flac", "flac.mp3"}, {"good.wav", "wav.ogg"}, {"good.opus", "opus.flac"}}) {
        std::filesystem::copy_file(dir->File(from), dir->File(to), std::filesystem::copy_options::overwrite_existing);
        auto req = AudioClipRequest::Get("file://" + dir->File(to));
        ASSERT_TRUE(Engine::RunUntil([&] { return req->isDone(); }, 10));
        ASSERT_TRUE(req->ok()) << to << " " << req->error();
        // Three seconds at 48000 Hz, 144000 frames, whichever format the content turns out to be.
        EXPECT_EQ(req->clip()->samples(), 48000 * 3) << to;
    }
}

}  // namespace
