#pragma once
#include <string>

#include "common/SingleInstance.h"
#include "content/SongList.h"
#include "platform/Signal.h"

// Holder of the song catalogue and the imported-song list, reached through `instance`.
// Fetching and reading the files that fill these lists is done by the content synchronisation.
class RemoteFilesData : public SingleInstance<RemoteFilesData> {
public:
    static inline const std::string configFileName = "songconfig.json";

    SongList songList;       // the catalogue, in catalogue order
    SongList localSongList;  // the player's imported songs, newest first
    // Raised each time songList has been replaced by a non-empty catalogue.
    Signal<> onSongListLoaded;

    void Awake() override;

    // Replaces the catalogue as a whole and raises onSongListLoaded. An empty list keeps the old
    // catalogue and raises nothing (false).
    bool ReplaceSongList(SongList list);
    bool IsLocalSong(const std::string& songpath) const { return localSongList.Contains(songpath); }
};
