/*
 * Shows the offer for the song held in the static songid, which outlives any single popup. Start
 * looks the song up to fill the title, falling back to the id itself when it isn't in the remote
 * list, and Unlock_Click passes its row to SongList.
 */
#include "menus/UnlockPushSong.h"

#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "menus/SongList.h"
#include "menus/Util.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiText.h"
#include "progress/Configuration.h"
#include "services/AnalyticHelper.h"

void UnlockPushSong::Awake() {
    instance = this;
}

void UnlockPushSong::OnDestroy() {
    // A newer popup may already have replaced instance; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

void UnlockPushSong::Start() {
    auto song = RemoteFilesData::instance ? RemoteFilesData::instance->songList.Find(songid) : nullptr;
    if (title) {
        std::string text = LocalizationManager::Get("UNLOCK_PUSH_X");
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, "<color='#00E031'>" + (song ? song->name : songid) + "</color>");
        title->SetText(text);
    }
    if (unlockButton) unlockButton->SetActive(SongList::VideoRewardsAvailable());
    if (Configuration::instance) Configuration::instance->SetCurrentLocation(LOCATION_NAME::UNLOCK_PUSH_SONG, true);
}

void UnlockPushSong::Unlock_Click() {
    if (closing()) return;
    Util::PlayButtonSound();
    if (SongList* list = SongList::instance)
        if (SongItem* row = list->RowOf(songid)) list->RequestUnlockVideo(row);
    AnalyticHelper::FireString("PushNewSong_Unlock");
    Close();
}

void UnlockPushSong::Cancel() {
    if (closing()) return;
    // Unlike Unlock_Click, declining forgets the song; this comes before Close so close handlers
    // already see it empty.
    songid.clear();
    Close();
}
