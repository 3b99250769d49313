#include "app/App.h"

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "app/GameServices.h"
#include "app/LayerWiring.h"
#include "platform/store/AnalyticsService.h"
#include "platform/store/EncryptedStore.h"
#include "gameplay/Autopilot.h"
#include "gameplay/DirectPlay.h"
#include "gameplay/PlayTally.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/DecodeWorker.h"
#include "platform/core/Clock.h"
#include "platform/core/DataFolder.h"
#include "platform/core/DeploySettings.h"
#include "platform/loop/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Files.h"
#include "platform/core/Input.h"
#include "platform/core/InputRecorder.h"
#include "platform/ui/NamedClicks.h"
#include "platform/ui/UiFocus.h"
#include "platform/render/WindowPlacement.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/Log.h"
#include "platform/core/OsServices.h"
#include "platform/physics/Physics.h"
#include "platform/core/Random.h"
#include "platform/net/RemoteSettings.h"
#include "platform/render/PictureCache.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TimedTask.h"
#include "platform/ui/TweenRunner.h"
#include "platform/store/SettingsStore.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequests.h"
#include "scenes/Scenes.h"

namespace {
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// --- window and drawing ---
// A window when there is a display; headless, the offscreen driver only when pictures are wanted
// (screenshots), else nothing is drawn at all. --renderer picks one by name.
Window::Backend ChooseBackend(const CommandLine& cl, bool headless) {
    Window::Backend b = Window::Backend::None;
    if (!cl.renderer.empty() && Window::ParseBackend(cl.renderer, b)) return b;
    if (!headless) return Window::Backend::Accelerated;
    return cl.screenshots.empty() ? Window::Backend::None : Window::Backend::Offscreen;
}

// Opens the window and the Draw pump; false when the run cannot go on.
bool OpenWindow(const CommandLine& cl, bool headless) {
    Window::Backend backend = ChooseBackend(cl, headless);
    if (backend == Window::Backend::None) {
        if (!cl.screenshots.empty()) {
            std::fprintf(stderr, "beatbounce: --screenshot needs a renderer (not --renderer none)\n");
            return false;
        }
        return true;
    }
    Window::Options wo;
    wo.backend = backend;
    wo.width = cl.width;
    wo.height = cl.height;
    if (!Window::Open(wo)) {
        std::fprintf(stderr, "beatbounce: cannot open a %s renderer%s\n", Window::BackendName(backend),
                     cl.screenshots.empty() ? ", running without drawing" : "");
        return cl.screenshots.empty();
    }
    if (!cl.sizeGiven) WindowPlacement::Restore();  // where the player left it (a real window only)
    if (Window::backend() == Window::Backend::Accelerated) Time::targetFrameRate = Window::RefreshRate();
    Input::SetScreenSize(Window::width(), Window::height());
    RenderSystem::Install();
    UiSystem::InstallOverlay();  // the UI draws over the world
    UiFocus::InstallOverlay();
    // Headless, only the pictures asked for are drawn: nobody sees the other frames.
    if (Window::backend() != Window::Backend::Accelerated) RenderSystem::SetDrawOnlyForScreenshots(true);
    if (Window::backend() == Window::Backend::Accelerated) {
        // A window rests while nothing on it changes, until input, a routine's time, a tween or
        // a scripted input needs a frame. Headless runs keep every frame.
        RenderSystem::SetSkipUnchanged(true);
        Engine::SetRestWait(Input::WaitForEvent);
        Engine::SetWake(Input::WakeWaiter);
        Engine::AddFrameNeed(TaskScheduler::SecondsUntilDue);
        Engine::AddFrameNeed([] { return TweenRunner::Count() > 0 ? 0.0 : 1e9; });
        Engine::AddFrameNeed([] { return Autopilot::scriptPending && Autopilot::scriptPending() ? 0.0 : 1e9; });
    }
    for (const auto& [path, seconds] : cl.screenshots) RenderSystem::ScheduleScreenshot(path, seconds);
    return true;
}

void CloseWindow() {
    if (Window::backend() == Window::Backend::Accelerated)
        Log::Line("RenderSystem.Frames drawn:" + std::to_string(RenderSystem::framesDrawn()) +
                  " unchanged:" + std::to_string(RenderSystem::framesSkipped()) + " rests:" + std::to_string(Engine::rests()));
    for (const auto& path : RenderSystem::PendingScreenshots())
        std::fprintf(stderr, "beatbounce: screenshot %s not taken (the run ended before its time)\n", path.c_str());
    UiSystem::Shutdown();
    RenderSystem::Reset();
    Window::Close();
}
// --- end window and drawing ---

// --- closing report of a headless run ---
std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string ClosingReport(double seconds, const std::string& scene) {
    std::string where = scene == "Home"                ? "the home screen (Home)"
                        : scene.starts_with("Theme") ? "play (" + scene + ")"
                                                     : "scene " + scene;
    std::string runs = PlayTally::landings + PlayTally::deaths == 0
                           ? "no run played (tap to play in a window, or add --autoplay)"
                           : "best score " + std::to_string(PlayTally::bestScore) + ", " +
                                 Plural(PlayTally::landings, "landing", "landings") + ", " +
                                 Plural(PlayTally::deaths, "death", "deaths");
    char head[96];
    std::snprintf(head, sizeof head, "beatbounce: headless run of %.1f s ended in ", seconds);
    return head + where + "; " + runs + "\n";
}
// --- end closing report ---

// What an early stop closes (after the services and the window were opened).
void CloseServices() {
    AudioOutput::Shutdown();
    RemoteSettings::Reset();
    WebRequests::Reset();
    AnalyticsService::Close();
    SettingsStore::Close();
    EventLog::Close();
    Log::CloseFile();
}

std::string SceneList() {
    std::string list;
    for (const auto& name : SceneManager::RegisteredNames()) list += (list.empty() ? "" : ", ") + name;
    return list;
}
}  // namespace

std::string App::HelpText() {
    RegisterScenes(GameServices());
    std::string text = CommandLine::Usage();
    text += "\nData folder: " + Files::DefaultDataDir() + " ($XDG_DATA_HOME/beatbounce; --data-dir DIR)\n";
    text += "Scenes for --scene: " + SceneList() + "\n";
    std::string error;
    DeploySettings::Clear();
    if (DeploySettings::Load(Files::AssetPath("deploy.json"), error) && !DeploySettings::All().empty()) {
        text += "Deployment settings for --set KEY=VALUE (assets/deploy.json, value there):\n";
        for (const auto& [key, value] : DeploySettings::All().items())
            text += "  " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
    }
    return text;
}

namespace {
// The steps of a run, in order. A step that ends the run early gives its exit code.
using Stop = std::optional<int>;

// One copy of the game per data folder; a read-only folder is played without saving.
Stop OpenDataFolder(const CommandLine& cl, bool headless) {
    if (!cl.dataDir.empty()) Files::SetDataDir(cl.dataDir);
    if (!Files::EnsureDir(Files::DataDir())) {
        std::fprintf(stderr, "beatbounce: cannot create the data folder %s\n", Files::DataDir().c_str());
        return 1;
    }
    DataFolder::CheckWritable(Files::DataDir());
    if (DataFolder::Lock(Files::DataDir()) == DataFolder::LockResult::HeldByAnother) {
        std::string text = "another copy of beatbounce is already running on the data folder " + Files::DataDir() +
                           ". Close it first, or start this one with --data-dir OTHER_FOLDER.";
        std::fprintf(stderr, "beatbounce: %s\n", text.c_str());
        if (!headless) OsServices::ShowWarning("beatbounce", text);
        return 1;
    }
    Log::SetFile(Files::DataPath("log.txt"));
    PictureCache::SetFolder(Files::CacheDir() + "/art");  // the painted art, kept across runs
    if (DataFolder::ReadOnly())
        Log::Line("App.Run ex:the data folder " + Files::DataDir() + " is not writable; nothing is saved this run");
    return std::nullopt;
}

// Deployment settings (with --set over them), settings store, analytics, web requests.
Stop OpenPlatformServices(const CommandLine& cl) {
    std::string deployPath = Files::AssetPath("deploy.json");
    std::string error;
    DeploySettings::Clear();
    if (!Files::Exists(deployPath)) {
        Log::Line("DeploySettings.Load no " + deployPath + ", deployment defaults in use");
    } else if (!DeploySettings::Load(deployPath, error)) {
        Log::Line("DeploySettings.Load ex:" + error);  // also on stderr
        return 2;
    }
    for (const auto& [key, value] : cl.sets) {
        if (!DeploySettings::Set(key, value, error)) {
            Log::Line("DeploySettings.Set ex:" + error);
            return 2;
        }
    }
    SettingsStore::Open(Files::DataPath("prefs.db"));
    // Holding the store means no other copy writes here: what a killed run left can go.
    if (SettingsStore::IsOpen()) {
        Files::RemoveTemporaries(Files::DataDir());
        Files::RemoveTemporaries(Files::CacheDir());
    }
    AnalyticsService::Open(Files::DataPath("analytics.jsonl"));
    EncryptedStore::Open(Files::DataDir());
    WebRequests::Init();
    RemoteSettings::Init(DeploySettings::GetString("RemoteSettingsUrl", ""));
    return std::nullopt;
}

void StartClockAndInput(const CommandLine& cl, bool headless) {
    if (headless)
        // Without a time limit: at real time (a replay ends with its recording, as fast as it can).
        Clock::UseVirtual(cl.fps, cl.seconds <= 0 && cl.replay.empty());
    else
        Clock::UseReal();
    if (cl.seed) Random::Seed(*cl.seed);
    Engine::InstallSignalHandlers();
    Input::Install();
    Input::SetScreenSize(cl.width, cl.height);
    UiSystem::Install();  // after Input: routes this frame's pointer to the UI first
}

// --tap and --back, injected for the next frame's input step; true while some are still to come.
std::function<bool()> ScheduleTaps(const CommandLine& cl) {
    if (cl.taps.empty() && cl.backPresses.empty()) return nullptr;
    struct Pending {
        std::vector<CommandLine::Tap> taps;
        std::vector<double> backs;
        bool releaseNext = false;
    };
    auto pending = std::make_shared<Pending>(Pending{cl.taps, cl.backPresses, false});
    Engine::AddPump(Engine::Phase::Input, [pending] {
        if (pending->releaseNext) {
            Input::InjectRelease();
            pending->releaseNext = false;
            return;
        }
        auto& taps = pending->taps;
        for (auto it = taps.begin(); it != taps.end(); ++it)
            if (Time::unscaledTime >= it->seconds - 1e-4) {
                Input::InjectPress(it->x, it->y);
                pending->releaseNext = true;
                taps.erase(it);
                break;
            }
        auto& backs = pending->backs;
        for (auto it = backs.begin(); it != backs.end(); ++it)
            if (Time::unscaledTime >= *it - 1e-4) {
                Input::InjectBack();
                backs.erase(it);
                break;
            }
    });
    return [pending] { return !pending->taps.empty() || !pending->backs.empty(); };
}

// --click and --type.
void ScheduleClicksAndText(const CommandLine& cl) {
    for (const auto& [name, seconds] : cl.clicks) NamedClicks::Schedule(name, seconds);
    for (const auto& [text, seconds] : cl.typed) NamedClicks::ScheduleText(text, seconds);
    if (!cl.clicks.empty() || !cl.typed.empty()) NamedClicks::Install();
}

// --key: each key goes down at its time and up HOLD seconds later; true while some are to come.
std::function<bool()> ScheduleKeys(const CommandLine& cl) {
    if (cl.keys.empty()) return nullptr;
    struct KeyEvent {
        Input::Key key;
        double at;
        bool down;
    };
    auto events = std::make_shared<std::vector<KeyEvent>>();
    for (const auto& k : cl.keys) {
        Input::Key key;
        Input::KeyFromName(k.name, key);
        events->push_back({key, k.seconds, true});
        events->push_back({key, k.seconds + k.hold, false});
    }
    std::stable_sort(events->begin(), events->end(), [](auto& a, auto& b) { return a.at < b.at; });
    Engine::AddPump(Engine::Phase::Input, [events] {
        while (!events->empty() && Time::unscaledTime >= events->front().at - 1e-4) {
            Input::InjectKey(events->front().key, events->front().down);
            events->erase(events->begin());
        }
    });
    return [events] { return !events->empty(); };
}

// Scripted input, in the order its pumps run.
void ScheduleScriptedInput(const CommandLine& cl) {
    std::function<bool()> tapsPending = ScheduleTaps(cl);
    ScheduleClicksAndText(cl);
    std::function<bool()> keysPending = ScheduleKeys(cl);
    UiFocus::Install();  // keys and the gamepad move through menus, or play when there are none
    // The autopilot waits at the end of a run while scripted input is still to come.
    Autopilot::scriptPending = [tapsPending, keysPending] {
        return (tapsPending && tapsPending()) || (keysPending && keysPending()) || !NamedClicks::Pending().empty();
    };
}

// The sound card, or the virtual device (headless, or no card).
void OpenAudio(const CommandLine& cl, bool headless) {
    AudioOutput::Options audio;
    audio.headless = headless;
    audio.recordPath = cl.recordAudio;
    AudioOutput::Init(audio);
}

// The layers connected and the scenes registered; an unknown --scene stops here.
Stop RegisterScenesAndLayers(const CommandLine& cl) {
    SceneManager::sceneLoaded().Connect([](const std::string& name) {
        Log::Line("SceneManager.sceneLoaded " + name);
        EventLog::Write("scene_loaded", {{"scene", name}});
    });
    ConnectLayers();
    RegisterScenes(GameServices());
    if (!cl.scene.empty() && !SceneManager::IsRegistered(cl.scene)) {
        std::fprintf(stderr, "beatbounce: no scene '%s'; the scenes are: %s\n", cl.scene.c_str(), SceneList().c_str());
        SceneManager::Reset();
        CloseWindow();
        CloseServices();
        return 2;
    }
    return std::nullopt;
}

// The autopilot, then the direct way into play (--song) or the first scene.
Stop EnterFirstScene(const CommandLine& cl) {
    if (!cl.autoplay.empty()) {
        auto mode = Autopilot::Parse(cl.autoplay);
        if (!mode) {
            std::fprintf(stderr, "beatbounce: --autoplay takes perfect, miss:N, lift:N or offset:D (comma-joined), got '%s'\n", cl.autoplay.c_str());
            return 2;
        }
        Autopilot::Configure(mode);
    }
    if (!cl.song.empty()) DirectPlay::Begin(GameServices(), {cl.song, cl.bpm, cl.startTime});
    if (cl.song.empty()) SceneManager::LoadSceneNow(cl.scene.empty() ? "Loading" : cl.scene);
    return std::nullopt;
}

// A main-thread stall for testing how play absorbs one (--stall S@AT).
void ScheduleStalls(const CommandLine& cl) {
    for (const auto& [length, at] : cl.stalls) {
        auto done = std::make_shared<bool>(false);
        Engine::AddPump(Engine::Phase::Input, [length, at, done] {
            if (*done || Time::unscaledTime < at) return;
            *done = true;
            Log::Line("App.Stall " + std::to_string(length) + " s");
            std::this_thread::sleep_for(std::chrono::duration<double>(length));
        });
    }
}

// --record-input starts here; a replay (--replay) takes the recorded screen size.
Stop StartRecordingOrReplay(const CommandLine& cl, bool headless) {
    if (!cl.recordInput.empty()) {
        nlohmann::json header{{"args", cl.setupArgs}, {"width", Input::ScreenWidth()},
                              {"height", Input::ScreenHeight()}, {"headless", headless}};
        if (cl.seed) header["seed"] = *cl.seed;
        if (!InputRecorder::StartRecording(cl.recordInput, header)) return 1;
    }
    if (InputRecorder::Replaying()) {
        const auto& h = InputRecorder::ReplayHeader();
        if (h.contains("width") && h["width"].is_number_integer() && h.contains("height") && h["height"].is_number_integer())
            Input::SetScreenSize(h["width"].get<int>(), h["height"].get<int>());
    }
    return std::nullopt;
}

// After the loop: everything closed in order (the audio last of the devices, which finishes the
// --record-audio file), the headless report, the data folder let go.
int CloseRun(bool headless) {
    InputRecorder::Stop();
    const std::string lastScene = SceneManager::ActiveSceneName();
    NamedClicks::LogPending();
    SceneManager::Reset();
    WindowPlacement::Remember();
    CloseWindow();
    DecodeWorker::Shutdown();
    AudioOutput::Shutdown();
    RemoteSettings::Reset();
    WebRequests::Reset();
    AnalyticsService::Close();
    SettingsStore::Close();
    if (headless) std::fputs(ClosingReport(Time::unscaledTime, lastScene).c_str(), stderr);
    EventLog::Close();
    Log::CloseFile();
    DataFolder::Unlock();
    return DirectPlay::failed ? 1 : 0;
}
}  // namespace

int App::Run(const CommandLine& cl) {
    bool headless = cl.headless;
    PlayTally::Reset();
    if (!headless && !HasDisplay()) {
        std::fprintf(stderr, "beatbounce: no display found, running headless\n");
        headless = true;
    }
    if (Stop stop = OpenDataFolder(cl, headless)) return *stop;
    if (!cl.eventsFile.empty() && !EventLog::Open(cl.eventsFile)) return 1;
    if (Stop stop = OpenPlatformServices(cl)) return *stop;
    StartClockAndInput(cl, headless);
    ScheduleScriptedInput(cl);
    Physics::Install();
    if (!OpenWindow(cl, headless)) {  // Window.h says which backend is used when
        CloseServices();
        return 1;
    }
    OpenAudio(cl, headless);
    if (Stop stop = RegisterScenesAndLayers(cl)) return *stop;
    if (Stop stop = EnterFirstScene(cl)) return *stop;
    ScheduleStalls(cl);
    if (Stop stop = StartRecordingOrReplay(cl, headless)) return *stop;
    Engine::Run(cl.seconds);
    return CloseRun(headless);
}
