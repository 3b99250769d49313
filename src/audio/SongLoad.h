#pragma once
#include <string>

#include "platform/core/Signal.h"

// One song on its way to the music player: its file fetched when the catalogue has a newer one
// (or none on the device), or waited for while another fetch puts it in place; then decoded;
// then ready. Stepped once a frame by whoever waits for it (the scene fade); says how far the
// fetch is and raises `finished` once, ready or not.
class SongLoad {
public:
    enum class Stage { Fetch, Decode, Ready, Failed };

    // song: a catalogue path, or an imported file's own path. timeout: seconds the file may take
    // to appear, and the decode to finish, before the load fails.
    SongLoad(std::string song, bool imported, float timeout);

    // Not in the catalogue (and not imported): nothing to load.
    bool Unknown() const { return unknown_; }
    // The file must be fetched first (a new catalogue file or a newer copy of it).
    bool Fetches() const { return fetches_; }
    // Starts decoding early once the file is in place (during the fade); true once started.
    bool Prefetch();
    // Begins the fetch of a new file.
    void StartFetch();
    // One frame's worth: returns the stage after it. A stage change to Decode and the first look
    // at the decoder happen in the same step, as the file is there.
    Stage Step();
    Stage stage() const { return stage_; }
    // 0 to 1 of the fetch (1 once the file is in place).
    float Progress() const;

    Signal<bool> finished;  // true: the player holds the decoded song

private:
    void StartDecode();
    Stage Finish(bool ok);

    std::string song_;
    bool imported_;
    float timeout_;
    bool unknown_ = false;
    bool fetches_ = false;
    bool prefetched_ = false;
    bool waitFrame_ = false;  // a decode started early keeps its frame
    bool waiting_ = false;    // the wait for a file another fetch puts in place has begun
    double startTime_ = 0;
    Stage stage_ = Stage::Fetch;
};
