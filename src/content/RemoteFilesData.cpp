#include "content/RemoteFilesData.h"

#include <utility>

void RemoteFilesData::Awake() { ClaimInstance(); }

bool RemoteFilesData::ReplaceSongList(SongList list) {
    if (list.empty()) return false;
    songList = std::move(list);
    onSongListLoaded.Emit();
    return true;
}
