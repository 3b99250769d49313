/*
 * Finds or creates the effects source, gathers clips and plays them by name. Awake has to run
 * before PlaySound, which stays silent without a source.
 */
#include "audio/AudioManager.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/audio/WavFile.h"

void AudioManager::Awake() {
    // An object that fails to claim the instance stops here, with no source bound and no clips
    // loaded.
    if (!ClaimInstance()) return;
    std::vector<AudioSource*> sources;
    gameObject()->GetComponentsInChildren(sources, true);
    for (auto* s : sources)
        if (s->line() == AudioOutput::Line::Effects) {
            sfxSource = s;
            break;
        }
    if (!sfxSource) sfxSource = gameObject()->AddComponent<AudioSource>(AudioOutput::Line::Effects);
    // One entry in either list, even a group without clips, keeps the packaged clips from loading.
    if (listSfx.empty() && listGroup.empty()) LoadDefaultClips();
}

AudioClipPtr AudioManager::FindClip(const std::string& name) const {
    for (const auto& c : listSfx)
        if (c && c->name() == name) return c;
    for (const auto& g : listGroup)
        for (const auto& c : g.clips)
            if (c && c->name() == name) return c;
    return nullptr;
}

void AudioManager::PlaySound(const std::string& name) {
    auto clip = FindClip(name);
    if (!clip || !sfxSource) return;
    // Looping is switched off on each call, in case the source found in the scene had it on.
    sfxSource->SetLoop(false);
    sfxSource->PlayOneShot(clip);
}

void AudioManager::LoadDefaultClips() {
    for (const char* name : kEffectNames) {
        std::string error;
        // A file that fails to load is left out and the loop goes on, so PlaySound later ignores
        // just that name.
        auto clip = WavFile::Load(Files::AssetPath(std::string("Sound/") + name + ".wav"), &error);
        if (clip)
            listSfx.push_back(clip);
        else
            Log::Line(std::string("Velkaron AudioManager.LoadDefaultClips ex:") + error);
    }
}
