/*
 * Shows one of the player's own songs and acts on it through the song list. SetSong has to come
 * first: Play and Remove do nothing without a song, nor while the popup is already closing.
 */
#include "menus/SongDetails.h"

#include <cstdio>

#include "content/Item.h"
#include "content/RemoteFilesData.h"
#include "menus/SongItem.h"
#include "menus/SongList.h"
#include "platform/store/SettingsStore.h"
#include "progress/CONFIG_STRING.h"
#include "platform/ui/UiText.h"
#include "services/AnalyticHelper.h"

void SongDetails::Awake() {
    instance = this;
}

void SongDetails::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SongDetails::SetSong(std::shared_ptr<Item> s) {
    song = std::move(s);
    if (title && song) title->SetText(song->name);
    if (tempo && song) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f BPM", song->bmp);
        tempo->SetText(text);
    }
}

void SongDetails::Play() {
    if (closing() || !song) return;
    // The row plays it the way the list does (with the missing-file message when it is gone).
    if (SongList* list = SongList::instance)
        if (SongItem* row = list->RowOf(song->path)) row->ItemClick();
    Close();
}

void SongDetails::Remove() {
    if (closing() || !song) return;
    AnalyticHelper::FireEvent(FIRE_EVENT::LocalSong_Remove);
    if (RemoteFilesData::instance) RemoteFilesData::instance->RemoveSongLocal(song->path);
    // Scores and stars are stored under the song's path, so keys left behind would count again for
    // the same path added later.
    SettingsStore::DeleteKey(CONFIG_STRING::BestScore + song->path);
    SettingsStore::DeleteKey(CONFIG_STRING::BestStars + song->path);
    // BuildListNew makes its rows from localSongList, so it runs after the removal.
    if (SongList::instance) SongList::instance->BuildListNew();
    Close();
}
