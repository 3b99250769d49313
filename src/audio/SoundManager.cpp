#include "audio/SoundManager.h"

#include "audio/AudioManager.h"
#include "progress/Configuration.h"

void SoundManager::Awake() { ClaimInstance(); }

void SoundManager::PlaySingleSound(const std::string& name) {
    // Before the settings service exists (early start-up, tools) the sound counts as on.
    if (Configuration::instance && !Configuration::instance->soundIsOn) return;
    if (AudioManager::instance) AudioManager::instance->PlaySound(name);
}
