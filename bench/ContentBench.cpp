// Catalogue and table parsing, the loading scene to "Home" against a loopback content server,
// and fetching every song of the demo catalogue from it.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "app/GameServices.h"
#include "audio/SuperpoweredSDK.h"
#include "common/KeepAliveRegistry.h"
#include "content/CSVReader.h"
#include "content/LocalizationManager.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Clock.h"
#include "platform/audio/DecodeWorker.h"
#include "platform/core/DeploySettings.h"
#include "platform/loop/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/net/RemoteSettings.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequests.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingScene.h"

namespace {
// Every field is derived from the index, so a given count always yields the same text and runs
// stay comparable. Song 8, for example, gets bmp 78, startTime 0.35, diamonds 60, type LOCK (8 % 3
// is 2), version 1 and theme 0.
std::string Catalogue(int songs) {
    nlohmann::json doc = nlohmann::json::array();
    for (int i = 0; i < songs; ++i)
        doc.push_back({{"path", "song_" + std::to_string(i) + ".mp3"},
                       {"name", "Song number " + std::to_string(i)},
                       {"bmp", 70 + i % 110},
                       {"startTime", 0.25 + (i % 7) * 0.1},
                       {"diamonds", (i % 5) * 20},
                       {"type", i % 3 ? "LOCK" : "OPEN"},
                       {"version", 1 + i % 2},
                       {"tags", "demo"},
                       {"theme", i % 8}});
    // An indent of 1 spreads the text over many lines, so the parser also has whitespace to skip.
    return doc.dump(1);
}

// The text is built once before the loop, so only parsing is timed; the byte count turns the time
// into throughput.
void BM_CatalogueParse(benchmark::State& state) {
    const std::string text = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RemoteFilesData::ParseCatalogue(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CatalogueParse)->Arg(11)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SongTableParse(benchmark::State& state) {
    std::string text = "Path,Name,BMP,StartTime,Diamonds,Type,MP3 version\n";
    // Rows differ only in the number appended to the first column, and each fills the seven
    // columns of the header.
    for (int i = 0; i < state.range(0); ++i)
        text += "L3NkY2FyZC9NdXNpYy9zb25nXzA" + std::to_string(i) + ".mp3,U29uZw==,120,0.5,0,OPEN,0\n";
    for (auto _ : state) benchmark::DoNotOptimize(CSVReader::GetConfig(text));
}
BENCHMARK(BM_SongTableParse)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LanguageTableGrid(benchmark::State& state) {
    // value() throws if the table cannot be read, so an empty text is never measured in its place.
    const std::string text =
        Files::ReadAll(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/Resources/localization.csv").value();
    for (auto _ : state) benchmark::DoNotOptimize(CSVReader::SplitCsvGrid(text, true));
}
BENCHMARK(BM_LanguageTableGrid)->Unit(benchmark::kMicrosecond);

// A loopback content server with the shipped catalogue, language table and songs of random
// bytes the size of the demo songs.
class LocalServer {
  public:
    // The texts, the song and the routes are all in place before the listening thread starts, so
    // the handlers only read members that no longer change. They capture this, so the object must
    // stay where it was built. The constructor returns once the server is running, and callers can
    // send requests at once.
    explicit LocalServer(std::size_t songBytes) {
        catalogue_ =
            Files::ReadAll(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/Resources/Sound/songconfig.json")
                .value();
        language_ =
            Files::ReadAll(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/Resources/localization.csv").value();
        song_.resize(songBytes);
        // The fixed seed gives the same song bytes on every run.
        std::mt19937 gen(7);
        for (auto& c : song_) c = static_cast<char>(gen());
        server_.Get("/songconfig.json", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(catalogue_, "application/json");
        });
        server_.Get("/localization.csv", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(language_, "text/csv");
        });
        // The body is made per request, because it contains the port, which is not yet known when
        // this route is registered.
        server_.Get("/remote.json", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(Remote(), "application/json");
        });
        // Any path under /songs/ gets the same bytes, so song names in the catalogue need no
        // matching files.
        server_.Get(R"(/songs/.*)", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(song_, "audio/mpeg");
        });
        // Binding happens here rather than in the thread, so port_ is set before anything can call
        // Url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() must come before join(): the thread sits in listen_after_bind() until the server
    // stops, and a std::thread destroyed while still joinable ends the program.
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string Remote() const {
        return nlohmann::json{{"DataVersion", "4.1"},
                              {"LanguageVersion", "2.1"},
                              {"ConfigPathNew2", Url("/songconfig.json")},
                              {"DataPath", Url("/songs/")}}
            .dump();
    }
    const std::string& catalogue() const { return catalogue_; }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::string catalogue_, language_, song_;
};

// A fresh process state on a fresh device, each iteration.
class FreshDevice {
  public:
    FreshDevice() {
        Log::SetQuiet(true);
        std::string tmpl = (std::filesystem::temp_directory_path() / "beatbounce-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so dir_ has to be copied from tmpl after this call.
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        Files::SetDataDir(dir_);
        Files::SetAssetsDir(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets");
        SceneManager::Reset();
        TaskScheduler::Clear();
        KeepAliveRegistry::Clear();
        Engine::Reset();
        Time::Reset();
        Clock::UseVirtual(60);
        RemoteSettings::Reset();
        WebRequests::Reset();
        SettingsStore::Close();
        SettingsStore::DeleteAll();
        DeploySettings::Clear();
        RemoteVariables::ResetValues();
        // The event is static, so handlers added in an earlier iteration would otherwise outlive
        // it.
        LocalizationManager::OnLanguageChange.Clear();
        AudioOutput::Options o;
        o.headless = true;
        AudioOutput::Init(o);
    }
    // Scenes go first, while the services are still up, and the folder goes last, after the
    // settings store is closed.
    ~FreshDevice() {
        SceneManager::Reset();
        TaskScheduler::Clear();
        RemoteSettings::Reset();
        WebRequests::Reset();
        DecodeWorker::Shutdown();
        AudioOutput::Shutdown();
        SettingsStore::Close();
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    std::string dir_;
};

// Frames until the condition holds; between frames, waits on the sockets only while transfers run.
bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each frame, so one that already holds costs no frame.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Engine::RunFrame();
        if (WebRequests::ActiveCount() > 0) WebRequests::WaitForActivity(5);
    }
    // The last permitted frame may have met the condition, so it is tested once more.
    return done();
}

// Loading scene start to "Home" on a later start: remote settings, catalogue and language table
// from the loopback server. loadingTime is 0, so the figure is the work itself.
void BM_LoadingToHome(benchmark::State& state) {
    // One server serves all iterations; starting it is not timed.
    LocalServer server(1000);
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block makes the device's destructor run while timing is paused, so neither
            // set-up nor clean-up is in the figure.
            FreshDevice device;
            std::string error;
            DeploySettings::Set("loadingTime", "0", error);
            SettingsStore::SetInt("intro", 0);
            SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });  // the real screen, built as the game builds it
            SceneManager::Register("Loading", [] { BuildLoadingScene(GameServices()); });
            state.ResumeTiming();
            RemoteSettings::Init(server.Url("/remote.json"));
            SceneManager::LoadSceneNow("Loading");
            bool ok = RunUntil([] { return SceneManager::ActiveSceneName() == "Home"; }, 2000);
            Engine::RunFrame();  // the first home frame
            state.PauseTiming();
            if (!ok) state.SkipWithError("Home not reached");
            // Overwritten on each pass, so the report shows the last iteration's count.
            state.counters["frames"] = static_cast<double>(Time::frameCount);
        }
        // The timer must be running again when the iteration ends, since the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadingToHome)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every song of the shipped catalogue fetched and written one after another, as the fader
// fetches them (480 kB each, the size of a 40 s demo song at 96 kbps).
void BM_SyncAllSongs(benchmark::State& state) {
    const std::size_t bytes = 480862;
    LocalServer server(bytes);
    std::size_t songs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDevice device;
            // Must follow the device's construction, which resets the remote variables and would
            // wipe this address.
            RemoteVariables::DataPath = server.Url("/songs/");
            SceneObject::Create("Configuration")->AddComponent<Configuration>();
            auto* files = SceneObject::Create("RemoteFilesData")->AddComponent<RemoteFilesData>();
            SceneObject::Create("CoreData")->AddComponent<CoreData>();
            Engine::RunFrame();
            // The list is parsed straight from the server's copy, so fetching the catalogue is not
            // part of the timed work.
            files->ReplaceSongList(RemoteFilesData::ParseCatalogue(server.catalogue()));
            songs = files->songList.size();
            state.ResumeTiming();
            for (const auto& song : files->songList) {
                files->IsNewData(song->path);
                files->PrepareRemoteData(song->path);
                // There is one status for the current file, so each song must be READY before the
                // next is requested.
                if (!RunUntil([&] { return files->currentFileStatus == FILE_DATA_STATUS::READY; }, 100000)) {
                    state.SkipWithError("a song did not arrive");
                    break;
                }
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["songs"] = static_cast<double>(songs);
    // Ten songs, for example, would count as 4,808,620 bytes per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * songs * bytes));
}
BENCHMARK(BM_SyncAllSongs)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
