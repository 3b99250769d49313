#include <gtest/gtest.h>

#include <functional>

#include "audio/AudioManager.h"
#include "audio/SoundManager.h"
#include "platform/core/Lifecycle.h"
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
        AwakeBatch batch;
        auto* obj = SceneObject::Create("AudioManager");
        SceneObject::Create("Sfx", obj)->AddComponent<AudioSource>(AudioOutput::Line::Effects);
        audio = obj->AddComponent<AudioManager>();
        audio->listSfx = std::move(clips);
        audio->listGroup = std::move(groups);
        sound = SceneObject::Create("SoundManager")->AddComponent<SoundManager>();
    }
    static AudioClipPtr Named(const std::string& name, std::int16_t level, int frames = 2205) {
        return AudioClip::Create(name, 44100, 1, std::vector<std::int16_t>(static_cast<std::size_t>(frames), level));
    }
    static std::int16_t MixOne() {
        std::vector<std::int16_t> out(2 * 8);
        AudioOutput::Mix(out.data(), 8);
        return out[0];
    }
};

TEST_F(SoundEffectsTest, PackagedEffectsLoadWhenTheSceneGivesNone) {
    Build({});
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
    AudioOutput::Effects().SetLoop(true);
    sound->PlayStar();
    Engine::RunFrames(1);  // 735 frames of the first star
    sound->PlayStar();     // a second star lands while the first still sounds
    EXPECT_EQ(AudioOutput::Effects().oneShotCount(), 2);
    EXPECT_FALSE(AudioOutput::Effects().loop());
    EXPECT_EQ(MixOne(), 2000) << "both stars are heard";
    Engine::RunFrames(6);
    EXPECT_EQ(AudioOutput::Effects().oneShotCount(), 0);
}

TEST_F(SoundEffectsTest, NamesMatchExactlyListFirstThenGroupsInOrder) {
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
    std::vector<AudioClipPtr> clips;
    std::int16_t level = 10;
    for (const char* name : AudioManager::kEffectNames) clips.push_back(Named(name, level++));
    Build(clips);
    SoundManager* m = sound;
    std::vector<std::function<void()>> ops = {
        [m] { m->PlayGameButton(); }, [m] { m->PlayGameCompleted(); }, [m] { m->PlayStar(); },
        [m] { m->PlayDie(); },        [m] { m->PlaySelect(); },        [m] { m->PlayCoins(); },
        [m] { m->PlayImpactExtend(); }, [m] { m->PlayBuy(); },         [m] { m->PlayCheckPoint(); },
        [m] { m->PlayDiamond(); }};
    for (std::size_t i = 0; i < ops.size(); ++i) {
        ops[i]();
        EXPECT_EQ(MixOne(), static_cast<std::int16_t>(10 + i)) << AudioManager::kEffectNames[i];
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
    EXPECT_EQ(MixOne(), 1300);
}

}  // namespace
