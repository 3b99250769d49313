/*
 * Keeps one on/off choice as 0 or 1; a stored 0 still wins over the deployment's default.
 */
#include "progress/MusicSpeed.h"

#include "platform/core/DeploySettings.h"
#include "platform/store/SettingsStore.h"

bool MusicSpeed::FollowsSpeed() {
    if (SettingsStore::HasKey(kKey)) return SettingsStore::GetInt(kKey, 1) != 0;
    return DeploySettings::GetBool(kDeployKey, true);
}

void MusicSpeed::SetFollowsSpeed(bool on) { SettingsStore::SetInt(kKey, on ? 1 : 0); }
