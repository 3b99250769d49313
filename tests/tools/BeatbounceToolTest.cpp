/*
 * Runs the beatbounce-tool binary as a child process and judges its songgen, decode and sfx
 * commands by exit code, printed text and the files they leave. Each test writes into its own
 * temporary folder. The audio is read back through WavFile and Mp3Decoder, so the tool's output is
 * checked with the decoder the game uses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Files.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/WavFile.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

const std::string kTool = std::string(BEATBOUNCE_BINARY_DIR) + "/beatbounce-tool";

// Sums the squares of the first channel over n frames. The window is clamped to the clip, so one
// that starts before 0 or runs past the end just counts fewer frames.
double Energy(const AudioClip& c, std::int64_t from, std::int64_t n) {
    double e = 0;
    for (std::int64_t i = std::max<std::int64_t>(0, from); i < std::min(c.samples(), from + n); ++i) {
        double v = c.data()[i * c.channels()];
        e += v * v;
    }
    return e;
}

class BeatbounceTool : public ::testing::Test {
protected:
    TempDir dir;
    // Standard output goes through a file that every call truncates, so the result holds this
    // call's text only. The code is -1 when the tool could not run.
    std::string Out(const std::vector<std::string>& args, int* code = nullptr) {
        std::string out = dir.File("stdout.txt");
        int rc = RunProgramCode(args, out);
        if (code) *code = rc;
        return Files::ReadAll(out).value_or("");
    }
};

TEST_F(BeatbounceTool, SonggenPutsAKickOnEveryBeatAndDecodesInPlace) {
    const double bpm = 128, offset = 0.37, seconds = 14;
    int code = -1;
    std::string printed = Out({kTool, "songgen", "--out", dir.File("s.mp3"), "--bpm", "128", "--offset", "0.37",
                               "--seconds", "14", "--seed", "5", "--wav", dir.File("s.wav"), "--preview",
                               dir.File("p.mp3"), "--preview-seconds", "8"},
                              &code);
    ASSERT_EQ(code, 0) << printed;
    EXPECT_NE(printed.find("bpm=128 offset=0.37"), std::string::npos) << printed;

    std::string err;
    auto pcm = WavFile::Load(dir.File("s.wav"), &err);
    auto mp3 = Mp3Decoder::DecodeFile(dir.File("s.mp3"), &err);
    ASSERT_TRUE(pcm && mp3) << err;
    // Mp3 encoding pads the sound; equal frame counts show that the padding is not left in the
    // decoded song.
    EXPECT_EQ(mp3->samples(), pcm->samples());
    // Each beat starts a kick: the 10 ms after it is far louder than the 10 ms before it.
    const double beat = 60 / bpm;
    // 441 frames are 10 ms at 44100 Hz.
    const std::int64_t w = 441;
    int beats = 0, onsets = 0;
    // A beat lasts 60 / 128 = 0.46875 s, so from 0.37 up to 12.5 s the loop visits 26 beats, the
    // first at frame 16317.
    for (double t = offset; t < seconds - 1.5; t += beat, ++beats) {
        auto at = static_cast<std::int64_t>(std::llround(t * 44100));
        // Four times the energy is twice the amplitude.
        if (Energy(*mp3, at, w) > 4 * Energy(*mp3, at - w, w)) ++onsets;
    }
    EXPECT_GE(beats, 25);
    EXPECT_EQ(onsets, beats);

    auto preview = Mp3Decoder::DecodeFile(dir.File("p.mp3"), &err);
    ASSERT_TRUE(preview) << err;
    // The tolerance is a little more than one mp3 frame, 1152 / 44100 = 0.026 s.
    EXPECT_NEAR(preview->length(), 8.0, 0.03);

    // The same settings give the same file.
    ASSERT_EQ(RunProgramCode({kTool, "songgen", "--out", dir.File("again.mp3"), "--bpm", "128", "--offset", "0.37",
                              "--seconds", "14", "--seed", "5"}),
              0);
    EXPECT_EQ(Files::ReadAll(dir.File("again.mp3")), Files::ReadAll(dir.File("s.mp3")));
    EXPECT_NE(RunProgramCode({kTool, "songgen", "--out", dir.File("x.mp3"), "--bpm", "fast"}), 0);
}

TEST_F(BeatbounceTool, DecodePrintsTheFormatOrFailsWithTheReason) {
    ASSERT_EQ(RunProgramCode({kTool, "songgen", "--out", dir.File("s.mp3"), "--seconds", "6"}), 0);
    int code = -1;
    std::string printed = Out({kTool, "decode", dir.File("s.mp3"), dir.File("s.wav")}, &code);
    EXPECT_EQ(code, 0);
    // 6 s at 44100 Hz give 264600 frames.
    EXPECT_EQ(printed, "frames=264600 rate=44100 channels=2\n");
    // Streamed to the file, the same samples as the game's decoder keeps.
    auto wav = WavFile::Load(dir.File("s.wav"));
    auto clip = Mp3Decoder::DecodeFile(dir.File("s.mp3"));
    ASSERT_TRUE(wav && clip);
    EXPECT_EQ(wav->pcm(), clip->pcm());

    Files::WriteWhole(dir.File("bad.mp3"), "definitely not audio");
    // Exactly 1 is asked for, which tells a refusal by the tool from the -1 of a program that
    // could not run.
    EXPECT_EQ(RunProgramCode({kTool, "decode", dir.File("bad.mp3"), dir.File("bad.wav")}), 1);
    EXPECT_EQ(RunProgramCode({kTool, "decode", dir.File("missing.mp3"), dir.File("bad.wav")}), 1);
    EXPECT_FALSE(Files::Exists(dir.File("bad.wav")));
    EXPECT_FALSE(Files::Exists(dir.File("bad.wav.part")));
}

TEST_F(BeatbounceTool, SfxWritesTenShortDistinctEffects) {
    ASSERT_EQ(RunProgramCode({kTool, "sfx", dir.File("Sound")}), 0);
    // Effects with identical samples collapse into one entry, so a duplicate leaves the set
    // smaller than ten.
    std::set<std::vector<std::int16_t>> distinct;
    for (std::string name : {"click", "gameCompleted", "star", "die", "select", "coins", "impactExtend", "buy",
                             "checkPoint", "diamond"}) {
        std::string err;
        auto clip = WavFile::Load(dir.File("Sound/" + name + ".wav"), &err);
        ASSERT_TRUE(clip) << name << ": " << err;
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_LT(clip->length(), 2.0f) << name;
        distinct.insert(clip->pcm());
    }
    EXPECT_EQ(distinct.size(), 10u);
}

}  // namespace
