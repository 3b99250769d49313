/*
 * Checks the path from a named sound operation to the samples that leave the mixer. A scene is
 * built with effect clips of constant level, an operation is triggered, and the first mixed sample
 * tells by its value which clips are sounding, since overlapping clips add up. Build has to run
 * before a test uses the audio and sound pointers, and the effects line is stopped between cases
 * so that a clip left over does not add to the next reading.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "audio/AudioManager.h"
#include "audio/SoundManager.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneObject.h"
#include "progress/Configuration.h"
#include "support/AudioTestBase.h"

namespace {

class SoundEffectsTest : public AudioTestBase {
protected:
    AudioManager* audio = nullptr;
    SoundManager* sound = nullptr;

    // Effect services as a scene builds them; clips given by the scene, or none (packaged ones).
    void Build(std::vector<AudioClipPtr> clips, std::vector<AudioManager::SoundGroup> groups = {}) {
        // The clip lists are filled while the batch is open, so they are in place when the manager
        // wakes and decides whether to load the packaged effects.
        AwakeBatch batch;
        auto* obj = SceneObject::Create("AudioManager");
        SceneObject::Create("Sfx", obj)->AddComponent<AudioSource>(AudioOutput::Line::Effects);
        audio = obj->AddComponent<AudioManager>();
        audio->listSfx = std::move(clips);
        audio->listGroup = std::move(groups);
        sound = SceneObject::Create("SoundManager")->AddComponent<SoundManager>();
    }
    // The default of 2205 frames is 50 ms, which is three engine frames of 735.
    static AudioClipPtr Named(const std::string& name, std::int16_t level, int frames = 2205) {
        return AudioClip::Create(name, 44100, 1, std::vector<std::int16_t>(static_cast<std::size_t>(frames), level));
    }
    // Mixes eight stereo frames, hence 16 samples, and returns the first one. One sample is enough
    // because the test clips hold a single level throughout.
    static std::int16_t MixOne() {
        std::vector<std::int16_t> out(2 * 8);
        AudioOutput::Mix(out.data(), 8);
        return out[0];
    }
};

TEST_F(SoundEffectsTest, PackagedEffectsLoadWhenTheSceneGivesNone) {
    Build({});
    // The count is compared first, so that extra clips fail here as well as missing ones.
    ASSERT_EQ(audio->listSfx.size(), AudioManager::kEffectNames.size());
    for (const char* name : AudioManager::kEffectNames) {
        auto clip = audio->FindClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_LT(clip->length(), 2.0f) << name;
    }
    ASSERT_TRUE(audio->sfxSource);
    EXPECT_EQ(audio->sfxSource->line(), AudioOutput::Line::Effects);
}

TEST_F(SoundEffectsTest, EffectsOverlapAndLoopingIsSwitchedOff) {
    Build({Named("star", 1000)});
    // Looping is turned on beforehand so that PlayStar has something to switch off; a looping
    // effect would not end by itself.
    AudioOutput::Effects().SetLoop(true);
    sound->PlayStar();
    Engine::RunFrames(1);  // 735 frames of the first star
    sound->PlayStar();     // a second star lands while the first still sounds
    EXPECT_EQ(AudioOutput::Effects().oneShotCount(), 2);
    EXPECT_FALSE(AudioOutput::Effects().loop());
    EXPECT_EQ(MixOne(), 2000) << "both stars are heard";
    // Six frames mix 4410 samples per channel, twice a star's 2205, so both have run out.
    Engine::RunFrames(6);
    EXPECT_EQ(AudioOutput::Effects().oneShotCount(), 0);
}

TEST_F(SoundEffectsTest, NamesMatchExactlyListFirstThenGroupsInOrder) {
    // Both names occur twice: "coins" must come from the list (100, not 300) and "click" from the
    // first group (200, not 400).
    Build({Named("coins", 100)}, {{"ui", {Named("click", 200), Named("coins", 300)}}, {"more", {Named("click", 400)}}});
    struct Case {
        const char* name;
        std::int16_t level;  // 0: nothing plays
    };
    for (const Case& c : {Case{"coins", 100}, Case{"click", 200}, Case{"Click", 0}, Case{"no-such-effect", 0},
                          Case{"", 0}}) {
        Log::StartCapture();
        sound->PlaySingleSound(c.name);
        EXPECT_EQ(AudioOutput::Effects().oneShotCount(), c.level ? 1 : 0) << c.name;
        EXPECT_EQ(MixOne(), c.level) << c.name;
        EXPECT_EQ(Log::Captured(), "") << "an unknown effect is silence, not an error";
        AudioOutput::Effects().Stop();
    }
}

TEST_F(SoundEffectsTest, EveryNamedOperationPlaysItsEffect) {
    // Each operation and the clip name it plays, as the effect table gives them.
    SoundManager* m = nullptr;
    // The lambdas capture `m` by reference because this table is needed to make the clips before
    // Build creates the manager. `m` must be set before the first of them is called.
    const std::vector<std::pair<std::function<void()>, const char*>> ops = {
        {[&] { m->PlayGameButton(); }, "click"},          {[&] { m->PlayGameCompleted(); }, "gameCompleted"},
        {[&] { m->PlayStar(); }, "star"},                 {[&] { m->PlayDie(); }, "die"},
        {[&] { m->PlaySelect(); }, "select"},             {[&] { m->PlayCoins(); }, "coins"},
        {[&] { m->PlayImpactExtend(); }, "impactExtend"}, {[&] { m->PlayBuy(); }, "buy"},
        {[&] { m->PlayCheckPoint(); }, "checkPoint"},     {[&] { m->PlayDiamond(); }, "diamond"}};
    std::vector<AudioClipPtr> clips;
    // The level encodes the table row: "click" gets 10, "star" 12 and "diamond" 19, so a wrong
    // clip shows up as a wrong number.
    for (std::size_t i = 0; i < ops.size(); ++i) clips.push_back(Named(ops[i].second, static_cast<std::int16_t>(10 + i)));
    std::reverse(clips.begin(), clips.end());  // found by name, not by place
    Build(clips);
    m = sound;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        ops[i].first();
        EXPECT_EQ(MixOne(), static_cast<std::int16_t>(10 + i)) << ops[i].second;
        AudioOutput::Effects().Stop();
    }
}

TEST_F(SoundEffectsTest, SoundSwitchedOffSilencesEffectsButNotMusic) {
    Build({Named("die", 1000)});
    auto* config = SceneObject::Create("Configuration")->AddComponent<Configuration>();
    ASSERT_EQ(Configuration::instance, config);
    AudioOutput::Music().SetClip(Named("song", 300, 44100));
    AudioOutput::Music().Play();
    config->soundIsOn = false;
    sound->PlayDie();
    EXPECT_EQ(AudioOutput::Effects().oneShotCount(), 0);
    EXPECT_EQ(MixOne(), 300) << "the music plays on alone";
    config->soundIsOn = true;
    sound->PlayDie();
    // 300 of music plus 1000 of one effect. The request made while sound was off was dropped, not
    // kept for later, or this would read 2300.
    EXPECT_EQ(MixOne(), 1300);
}

}  // namespace
