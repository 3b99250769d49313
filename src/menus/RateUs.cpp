/*
 * Decides whether to offer the rating prompt and handles its three answers. The stored "RateLater"
 * number links the two: CheckAndOpenRate reads it, and RateLater and DontAsk change it.
 */
#include "menus/RateUs.h"

#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "menus/Util.h"
#include "platform/store/SettingsStore.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"

void RateUs::CheckAndOpenRate() {
    const int r = SettingsStore::GetInt("RateLater", 0);
    // 0 means not yet postponed and 1 postponed once; other values end the offers.
    if (r != 0 && r != 1) return;
    if (SettingsStore::GetInt("PlayCount", 0) < RemoteVariables::PlayCountToRate) return;
    if (!RemoteFilesData::instance || !CoreData::instance) return;
    // With ScoreToRate 500, a best score above 500 is needed at first, and above 600 after one
    // postponement.
    const int threshold = RemoteVariables::ScoreToRate + (r == 1 ? 100 : 0);
    for (const auto& song : RemoteFilesData::instance->songList) {
        if (CoreData::instance->GetSongType(song->path, song->type) != SONGTYPE::OPEN) continue;
        if (CoreData::instance->GetBestScore(song->path) > threshold) {
            Util::ShowPopUp("RateUs");
            return;
        }
    }
}

void RateUs::Awake() {
    instance = this;
}

void RateUs::Start() {
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::RATE_US, true);
}

void RateUs::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RateUs::Rate() {
    Util::RateUs();
    Close();
}

void RateUs::RateLater() {
    // Goes from 0 to 1, then to 2, so a second postponement is the last.
    SettingsStore::SetInt("RateLater", SettingsStore::GetInt("RateLater", 0) + 1);
    Close();
}

void RateUs::DontAsk() {
    SettingsStore::SetInt("RateLater", 99);
    Close();
}
