#include "audio/SoundManager.h"

#include "audio/AudioManager.h"


void SoundManager::Awake() { ClaimInstance(); }

void SoundManager::PlaySingleSound(const std::string& name) {
    // Without the settings service yet (early start-up, tools) the sound counts as on.

    if (AudioManager::instance) AudioManager::instance->PlaySound(name);
}
