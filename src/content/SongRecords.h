#pragma once
#include <string>

// What the catalogue sync records in the player data per song: the version of the file on the
// device, and the theme a newly added song plays in. The player data (CoreData, a layer above)
// provides them while it is up; with none, nothing is recorded.
class SongRecords {
public:
    static inline SongRecords* current = nullptr;

    virtual int GetSongVersion(const std::string& id) const = 0;
    virtual void SetSongVersion(const std::string& id, int version) = 0;
    virtual void SetSelectedThemeBySong(const std::string& songID, bool isLocal) = 0;

protected:
    ~SongRecords() = default;
};
