#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/AudioTestBase.h"

namespace {

// A clip at +12000 for its first second and -12000 for its second: a move from the first half to
// the second is a step of 24000 unless it is faded.
class SeekFadeTest : public AudioTestBase {
protected:
    AudioChannel& music = AudioOutput::Music();
    void SetUp() override {
        AudioTestBase::SetUp();
        std::vector<std::int16_t> pcm(44100 * 2 * 2, 12000);
        for (std::size_t i = pcm.size() / 2; i < pcm.size(); ++i) pcm[i] = -12000;
        music.SetClip(AudioClip::Create("halves", 44100, 2, std::move(pcm)));
    }
    std::vector<std::int16_t> Mix(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        AudioOutput::Mix(out.data(), frames);
        return out;
    }
    static int LargestStep(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
        int step = std::abs(b[0] - a[a.size() - 2]);
        for (std::size_t i = 2; i < b.size(); i += 2) step = std::max(step, std::abs(b[i] - b[i - 2]));
        return step;
    }
};

TEST_F(SeekFadeTest, AMoveOfAPlayingChannelFadesOverAndLandsWhereItWasAsked) {
    music.Play();
    auto before = Mix(512);
    AudioOutput::SeekFaded(music, 1.5);
    auto after = Mix(1024);
    EXPECT_LT(LargestStep(before, after), 400) << "heard as a click";
    EXPECT_EQ(after[2 * 1000], -12000) << "the new place alone once the fade is over";
    EXPECT_NEAR(music.time(), 1.5 + 1024.0 / 44100, 1e-6);

    // Where nothing sounds there is nothing to fade: a move of a paused channel is a plain one.
    music.Pause();
    AudioOutput::SeekFaded(music, 0.2);
    music.Play();
    EXPECT_EQ(Mix(4)[0], 12000);
}

TEST_F(SeekFadeTest, APlainMoveJumps) {
    music.Play();
    auto before = Mix(512);
    music.SetTime(1.5);
    EXPECT_EQ(LargestStep(before, Mix(64)), 24000);
}

}  // namespace
