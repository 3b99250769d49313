#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/SingleInstance.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

// The shared effects player: owns the effect clips and the effects output, and plays a clip by
// name as a one-shot that overlaps whatever still sounds.
class AudioManager : public SingleInstance<AudioManager> {
public:
    struct SoundGroup {
        std::string name;
        std::vector<AudioClipPtr> clips;
    };

    // The effects the game plays by name; their clips ship as assets "Sound/<name>.wav".
    static constexpr std::array<const char*, 10> kEffectNames = {
        "click", "gameCompleted", "star", "die", "select", "coins", "impactExtend", "buy", "checkPoint", "diamond"};

    std::vector<AudioClipPtr> listSfx;
    std::vector<SoundGroup> listGroup;
    AudioSource* sfxSource = nullptr;

    // Binds the effects output on this object or a child (adds one if the scene has none) and,
    // when the scene gave no clips, loads the packaged ones.
    void Awake() override;

    // The first clip named `name` in listSfx, else in the groups in order; nullptr if none.
    AudioClipPtr FindClip(const std::string& name) const;
    // Plays the clip once on the effects output with looping off; an unknown name plays nothing.
    void PlaySound(const std::string& name);
    // Loads "Sound/<name>.wav" from the assets for each effect name; a missing file is logged.
    void LoadDefaultClips();
};
