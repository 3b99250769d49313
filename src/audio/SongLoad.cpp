/*
 * Brings one song to a usable state as a small state machine: Fetch, then Decode, then Ready or
 * Failed. The owner drives it by calling Step each frame, directly or through the wait that Loaded
 * returns, and each ending passes through Finish, which emits the outcome. Game songs go through
 * the catalogue and end in the music player. Previews end as a clip held by their request, and
 * imports only check a file or listen for its tempo.
 */
#include "audio/SongLoad.h"

#include <filesystem>
#include <utility>

#include "content/RemoteFilesData.h"
#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/DecodeWorker.h"
#include "platform/audio/SongDecoder.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequests.h"
#include "services/Services.h"

SongLoad::SongLoad(const Services& services, std::string song, bool imported, float timeout)
    : SongLoad(services, std::move(song), imported, timeout, How{}) {}

SongLoad::SongLoad(const Services& services, std::string song, bool imported, float timeout, How how)
    : services_(&services), song_(std::move(song)), imported_(imported), timeout_(timeout), how_(how) {
    // Imported songs skip the catalogue, so neither flag is worked out for them.
    if (imported_) return;
    unknown_ = !services_->catalogue->Songs().Contains(song_);
    // Age is asked only of a song the catalogue lists; an unknown one is never fetched, only
    // waited for.
    fetches_ = !unknown_ && services_->catalogue->FileIsOld(song_);
}

bool SongLoad::FileInPlace() const { return services_->catalogue->FileStatus() == FILE_DATA_STATUS::READY; }

SongLoad::~SongLoad() = default;

// Shared with the decode worker, which may finish after the load is gone.
struct SongLoad::Check {
    // StepImport reads ok and reason only once done is set.
    bool done = false, ok = false;
    std::string reason;
};

SongLoad::SongLoad(Kind kind, std::string song) : services_(&Services::Null()), song_(std::move(song)), imported_(kind == Kind::Import),
                                                    timeout_(kNoLimit), kind_(kind) {}

SongLoad SongLoad::Preview(const std::string& song) {
    SongLoad load(Kind::Preview, song);
    load.fetches_ = true;
    load.request_ = AudioClipRequest::Get(RemoteFilesData::RemotePath("Preview/" + song), AudioClipRequest::AudioType::MPEG);
    return load;
}

SongLoad SongLoad::Import(const std::string& path, bool listenForBeat) {
    SongLoad load(Kind::Import, path);
    // The file is already on disk, so an import has no Fetch stage.
    load.stage_ = Stage::Decode;
    if (listenForBeat) {
        load.listen_ = TempoDetector::DetectAsync(path);
    } else {
        auto check = std::make_shared<Check>();
        // The path and the shared check are captured by value because this function returns while
        // the work may still be pending.
        DecodeWorker::Submit([check, path] { check->ok = SongDecoder::Check(path, &check->reason); },
                             [check] { check->done = true; });
        load.check_ = check;
    }
    return load;
}

AudioClipPtr SongLoad::clip() const {
    return kind_ == Kind::Preview && stage_ == Stage::Ready ? request_->clip() : nullptr;
}

// The pointer leads into listen_, so use it only while the load lives.
const TempoDetector::Result* SongLoad::tempo() const {
    return listen_ && stage_ == Stage::Ready ? &listen_->result : nullptr;
}

// A directory or a path that cannot be queried counts as missing too; the error_code overload
// reports failure as false instead of throwing.
bool SongLoad::Missing(const std::string& importedPath) {
    std::error_code ec;
    return !std::filesystem::is_regular_file(importedPath, ec);
}

std::string SongLoad::PlayerPath() const { return imported_ ? song_ : RemoteFilesData::PlayPath(song_); }

// Returns whether the player has been asked to decode ahead. That needs the file in place and no
// fetch due, since an old copy would be replaced; repeat calls ask only once.
bool SongLoad::Prefetch() {
    if (prefetched_ || fetches_ || unknown_ || stage_ != Stage::Fetch) return prefetched_;
    if (!imported_ && !FileInPlace()) return false;
    services_->music->Prefetch(PlayerPath());
    prefetched_ = true;
    return true;
}

// Step only watches the transfer, so a load that fetches needs this call first.
void SongLoad::StartFetch() {
    // A preview's services are the null ones: it never fetches the song's own file.
    if (fetches_) services_->catalogue->Fetch(song_);
}

float SongLoad::Progress() const {
    if (kind_ == Kind::Preview) return request_->downloadProgress();
    // The listening may end before its own count reaches the end.
    if (kind_ == Kind::Import) return Done() ? 1.0f : listen_ ? listen_->progress.load() : 0.0f;
    // Nothing to fetch counts as complete, even while the decode is still running.
    if (!fetches_) return 1;
    return services_->catalogue->FetchProgress();
}

SongLoad::Stage SongLoad::Finish(bool ok, std::string error) {
    if (!ok) {
        // Taken before stage_ is overwritten, so it names the stage that failed.
        failedIn_ = stage_;
        error_ = std::move(error);
    }
    stage_ = ok ? Stage::Ready : Stage::Failed;
    // Emitted after the stage is final, so listeners see the outcome. stage_ is read again
    // afterwards, so a listener must leave the load alive.
    finished.Emit(ok);
    return stage_;
}

void SongLoad::StartDecode() {
    stage_ = Stage::Decode;
    // This way reports a decode error as such, where the player's own loading shows failure only
    // by running out of time. No time limit applies to it.
    if (how_.checkedDecode) {
        request_ = AudioClipRequest::Get("file://" + PlayerPath(), AudioClipRequest::AudioType::MPEG);
        return;
    }
    services_->music->Load(PlayerPath(), how_.loop);
    // A decode takes a frame at least; one done during the fade keeps that frame, so a run
    // takes the same course either way.
    waitFrame_ = prefetched_;
    // The decode gets the whole limit afresh: with a timeout of 10, a file that arrived after 6
    // seconds still has 10 to decode.
    startTime_ = Time::unscaledTime;
}

// The wait captures this, so the load must stay at its address until the wait ends.
WaitUntil SongLoad::Loaded() {
    return WaitUntil{[this] {
        Step();
        return Done();
    }};
}

SongLoad::Stage SongLoad::StepPreview() {
    if (!request_->isDone()) {
        // The request downloads first, then decodes.
        if (!request_->downloading()) stage_ = Stage::Decode;
        return stage_;
    }
    return request_->ok() ? Finish(true) : Finish(false, request_->error());
}

SongLoad::Stage SongLoad::StepImport() {
    if (listen_) {
        if (!listen_->done) return stage_;
        const TempoDetector::Result& heard = listen_->result;
        // Only an unreadable file fails; any other result ends Ready, whatever tempo was heard.
        return heard.unreadable ? Finish(false, heard.reason) : Finish(true);
    }
    if (!check_->done) return stage_;
    return check_->ok ? Finish(true) : Finish(false, check_->reason);
}

// One call can pass through several stages: a file in place that the player has ready at once goes
// from Fetch to Ready here. Once the load is done, further calls change nothing.
SongLoad::Stage SongLoad::Step() {
    if (Done()) return stage_;
    if (kind_ == Kind::Preview) return StepPreview();
    if (kind_ == Kind::Import) return StepImport();
    if (stage_ == Stage::Fetch) {
        Services::Catalogue& files = *services_->catalogue;
        if (fetches_) {
            const FILE_DATA_STATUS status = files.FileStatus();
            const std::optional<std::string> error = files.FileError();
            if (status == FILE_DATA_STATUS::ERROR) {
                // The file could not be written; its error waits for the next fade-in.
                return Finish(false, error.value_or("the file could not be saved"));
            }
            // Without an error the transfer is still under way. With one, only NEED_UPDATE goes on
            // to decode, using the older copy; any other status fails the load.
            if (status != FILE_DATA_STATUS::READY) {
                if (!error) return stage_;
                if (status != FILE_DATA_STATUS::NEED_UPDATE) return Finish(false, *error);
                Log::Line("SceneFader.FadeOut ex:" + *error + " - playing the older copy");
                files.KeepOlderFile();
            }
        } else {
            // The wait is timed from the first step, not from construction, so a load may be made
            // well ahead.
            if (!waiting_) {
                waiting_ = true;
                startTime_ = Time::unscaledTime;
            }
            if (!(imported_ || FileInPlace())) {
                // Headless, the engine clock outruns real transfers: one in flight holds the limit.
                if (Clock::IsVirtual() && WebRequests::ActiveCount() > 0) startTime_ = Time::unscaledTime;
                if (Time::unscaledTime - startTime_ > timeout_) return Finish(false, "the file did not arrive in time");
                Prefetch();
                return stage_;
            }
        }
        StartDecode();
        if (request_) return StepCheckedDecode();
        // After a prefetch the player may be ready already; returning here leaves that to the next
        // step.
        if (stage_ != Stage::Decode || waitFrame_) return stage_;
    } else if (stage_ == Stage::Decode && waitFrame_) {
        // The held frame is over, and the limit restarts so that frame is not charged to the
        // decode.
        waitFrame_ = false;
        startTime_ = Time::unscaledTime;
    }
    if (stage_ != Stage::Decode) return stage_;
    if (request_) return StepCheckedDecode();
    Services::Music& music = *services_->music;
    if (music.Ready()) {
        // Comes before Finish, so the length is updated by the time listeners hear of success.
        music.UpdateLength();
        return Finish(true);
    }
    if (Time::unscaledTime - startTime_ > timeout_) {
        // A catalogue file that does not decode is taken as broken and fetched again next time.
        if (!imported_) services_->catalogue->DropFile(song_);
        return Finish(false, "the song did not decode in time");
    }
    return stage_;
}

SongLoad::Stage SongLoad::StepCheckedDecode() {
    if (!request_->isDone()) return stage_;
    if (!request_->ok()) return Finish(false, request_->error());
    // The player takes the clip from its cache and is ready at once.
    Services::Music& music = *services_->music;
    // The clip must be handed over before Load, which looks for it under the same path.
    music.Take(PlayerPath(), request_->clip());
    music.Load(PlayerPath(), how_.loop);
    // The decode is already finished, so a player that is not ready now is a failure, not
    // something to wait for.
    return music.Ready() ? Finish(true) : Finish(false, "the player did not take the decoded song");
}
