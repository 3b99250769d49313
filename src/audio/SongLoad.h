#pragma once
#include <limits>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/TempoDetector.h"
#include "platform/core/Signal.h"
#include "platform/scene/TimedTask.h"

class AudioClipRequest;
struct Services;

// One song on its way to the music player: its file fetched when the catalogue has a newer one
// (or none on the device), or waited for while another fetch puts it in place; then decoded;
// then ready. Stepped once a frame by whoever waits for it (the scene fade, the home's music,
// a direct play); says how far the fetch is and raises `finished` once, ready or not.
// The same task brings a song's preview to the preview voice (fetched and decoded into a clip of
// its own) and checks a file the player imports (decoded once, perhaps listened to for its beat).
class SongLoad {
public:
    enum class Stage { Fetch, Decode, Ready, Failed };
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    // What a caller needs beyond the fade's load.
    struct How {
        bool loop = false;  // the player repeats the song (the home's background music)
        // Decoded on a request of its own before the player takes it: a file that does not
        // decode fails at once with the decoder's reason (a direct play reports it).
        bool checkedDecode = false;
    };

    // song: a catalogue path, or an imported file's own path. timeout: seconds the file may take
    // to appear, and the decode to finish, before the load fails. The catalogue and the music
    // player come from services (kept by reference): with none, a catalogue song is unknown and
    // an imported one never gets ready.
    SongLoad(const Services& services, std::string song, bool imported, float timeout);
    SongLoad(const Services& services, std::string song, bool imported, float timeout, How how);
    ~SongLoad();

    // A song's short preview file from the content server, decoded into clip(); the music
    // player is left alone. Fetching starts at once.
    static SongLoad Preview(const std::string& song);
    // A file about to be imported: decoded once (a file that does not play fails with the
    // decoder's reason); listenForBeat also listens for its tempo (tempo()), with Progress()
    // following the listening. Starts at once, in the Decode stage.
    static SongLoad Import(const std::string& path, bool listenForBeat);

    // An imported song whose file is no longer there: its load cannot succeed.
    static bool Missing(const std::string& importedPath);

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
    bool Done() const { return stage_ == Stage::Ready || stage_ == Stage::Failed; }
    // For a routine to await: steps the load once a frame (the first step at once) until it is
    // ready or failed. Keep it named (WaitUntil w = load.Loaded(); co_await w;).
    WaitUntil Loaded();
    // 0 to 1 of the fetch (1 once the file is in place); of an import's listening.
    float Progress() const;

    // Why it failed, and in which stage (Fetch: the file never came; Decode: it did not decode).
    const std::string& error() const { return error_; }
    Stage failedIn() const { return failedIn_; }

    AudioClipPtr clip() const;  // a ready preview's clip
    // What an import listened to for its beat heard, once ready (null when it did not listen).
    const TempoDetector::Result* tempo() const;

    // true: the song is decoded (in the player; a preview's clip; an import that plays).
    Signal<bool> finished;

private:
    enum class Kind { Play, Preview, Import };
    struct Check;
    SongLoad(Kind kind, std::string song);
    Stage StepPreview();
    Stage StepImport();
    void StartDecode();
    Stage Finish(bool ok, std::string error = {});
    Stage StepCheckedDecode();
    std::string PlayerPath() const;
    bool FileInPlace() const;

    const Services* services_;
    std::string song_;
    bool imported_;
    float timeout_;
    How how_;
    bool unknown_ = false;
    bool fetches_ = false;
    bool prefetched_ = false;
    bool waitFrame_ = false;  // a decode started early keeps its frame
    bool waiting_ = false;    // the wait for a file another fetch puts in place has begun
    double startTime_ = 0;
    Stage stage_ = Stage::Fetch;
    Stage failedIn_ = Stage::Fetch;
    std::string error_;
    Kind kind_ = Kind::Play;
    std::shared_ptr<AudioClipRequest> request_;  // the checked decode; a preview's fetch
    std::shared_ptr<TempoDetector::Job> listen_;   // an import listened to
    std::shared_ptr<Check> check_;                 // an import decoded once
};
