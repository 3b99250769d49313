/*
 * Takes a song request from the command line to its play scene in one task. Run first makes sure
 * the long-lived services exist, then resolves the request to a catalogue song or a file on disk,
 * and waits while SongLoad fetches and decodes it. The result is put in the matching song list and
 * made the current song, whose theme names the scene to open. A failure on the way goes through
 * Fail, which sets the failed flag and asks the engine to quit.
 */
#include "gameplay/DirectPlay.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "audio/AudioManager.h"
#include "audio/SongLoad.h"
#include "audio/SoundManager.h"
#include "audio/SuperpoweredSDK.h"
#include "content/Item.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "menus/SceneFader.h"
#include "platform/loop/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/scene/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"

namespace {
template <typename T>
void Ensure(const char* name) {
    // A service that already has an instance is kept, so entering this way does not create a
    // second one.
    if (!T::instance) SceneObject::Create(name)->AddComponent<T>();
}

// Returns to its caller, so Run has to leave with co_return after each call.
void Fail(const std::string& why) {
    Log::Line("Velkaron DirectPlay ex:" + why);
    std::fprintf(stderr, "beatbounce: %s\n", why.c_str());
    DirectPlay::failed = true;
    Engine::Quit();
}
}  // namespace

void DirectPlay::Begin(const Services& services, const Request& r) {
    request = r;
    failed = false;
    SceneObject* obj = SceneObject::Create("DirectPlay");
    // Run waits across many frames, and its object must outlast a scene change in that time.
    SceneManager::KeepAlive(obj);
    // Only the pointer is stored, so the services must outlive this component.
    obj->AddComponent<DirectPlay>()->services_ = &services;
}

void DirectPlay::Start() { StartCoroutine(Run()); }

TimedTask DirectPlay::Run() {
    {
        AwakeBatch batch;  // the services wake up together, settings first
        Ensure<Configuration>("Configuration");
        Ensure<RemoteVariables>("RemoteVariables");
        Ensure<RemoteFilesData>("RemoteFilesData");
        Ensure<CoreData>("CoreData");
        Ensure<LocalizationManager>("LocalizationManager");  // the screens' texts (reads the song lists' language file)
        Ensure<SuperpoweredSDK>("SuperpoweredSDK");
        Ensure<AudioManager>("AudioManager");
        Ensure<SoundManager>("SoundManager");
        if (!SceneFader::instance) SceneFader::Create(*services_);  // the overlay a video request waits behind, the way home
        if (startAdServices) startAdServices();
    }
    // Tuning from the store or the built-in values at once; a remote fetch may refine it later.
    if (!RemoteVariables::loaded && RemoteVariables::instance) RemoteVariables::instance->HandleRemoteUpdate();

    std::shared_ptr<Item> song;
    auto* files = RemoteFilesData::instance;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form gives false for a path that cannot be examined, where the other form
    // would throw. An existing file wins over a catalogue song of the same name.
    bool isFile = fs::is_regular_file(request.song, ec);
    if (files && !isFile) {
        if (files->songList.empty()) files->LoadConfigData();
        song = files->songList.Find(request.song);
    }
    std::string path;
    std::optional<SongLoad> load;
    SongLoad::How how;
    // Decoded on its own request rather than by the player's load, so that a file that cannot be
    // decoded is reported at once; the player then takes the clip from its cache.
    how.checkedDecode = true;
    if (song) {
        // The fetched copy when it is current, else the packaged one, else fetched now.
        load.emplace(*services_, song->path, false, SongLoad::kNoLimit, how);
        if (load->Fetches()) {
            std::fprintf(stderr, "beatbounce: fetching %s from %s\n", song->path.c_str(),
                         RemoteFilesData::RemotePath(song->path).c_str());
            load->StartFetch();
        }
    } else {
        if (!isFile) {
            Fail("--song: no such file or catalogue song: " + request.song);
            co_return;
        }
        // The absolute path becomes the song's identity in the local list and for the player, so
        // it no longer depends on the working folder.
        path = fs::absolute(request.song, ec).string();
        // A bare file carries no tempo that is read here, so it must come with the request; a
        // catalogue song can fall back on its own.
        if (request.bpm <= 0) {
            Fail("--song with a file needs --bpm (beats per minute)");
            co_return;
        }
        load.emplace(*services_, path, true, SongLoad::kNoLimit, how);
    }
    WaitUntil loaded = load->Loaded();
    co_await loaded;
    if (load->stage() == SongLoad::Stage::Failed) {
        // StartFetch is called only for a catalogue song, so song is set in this branch.
        if (load->failedIn() == SongLoad::Stage::Fetch)
            Fail("cannot fetch the song " + song->path + " from " + RemoteFilesData::RemotePath(song->path) + ": " +
                 load->error());
        else
            Fail("cannot load the song " + (song ? RemoteFilesData::PlayPath(song->path) : path) + ": " +
                 load->error());
        co_return;
    }
    if (song) {
        path = RemoteFilesData::PlayPath(song->path);
        if (request.bpm > 0 || request.startTime >= 0) {
            // The overrides go into a copy, which leaves the shared catalogue item unedited, and
            // the copy then goes into the list. files is not null here, as song was found through
            // it. A bpm of 0 or a start of -1 keeps the catalogue's value, while a start of 0
            // counts as an override.
            auto copy = std::make_shared<Item>(*song);
            if (request.bpm > 0) copy->bmp = request.bpm;
            if (request.startTime >= 0) copy->startTime = request.startTime;
            files->songList.Set(copy);
            song = copy;
        }
    } else {
        song = std::make_shared<Item>(path, fs::path(path).stem().string(), request.bpm,
                                      request.startTime >= 0 ? request.startTime : 0, 0, "OPEN", 1);
        if (files) {
            // Removed first, so playing the same file again leaves one entry, at the front.
            files->localSongList.Remove(path);
            files->localSongList.PushFront(song);
        }
    }
    // Set before the scene is opened, so the play scene finds the right current song.
    services_->player->SetCurrentSong(song->path);
    int theme = services_->player->SelectedTheme(song->path);
    EventLog::Write("direct_play", {{"song", song->path}, {"bpm", song->bmp}, {"start", song->startTime},
                                    {"theme", theme}, {"length", services_->music->Length()}});
    // Theme 3 opens the scene named "Theme3".
    SceneManager::LoadScene("Theme" + std::to_string(theme));
}
