// A play scene of each theme during a run, as drawn at 1080 × 1920: the whole frame (logic,
// physics, particles, drawing with the HUD over it, present) and the heap allocations made in it, over frames that
// include landings and a background cross-fade.
#include <benchmark/benchmark.h>

#include "app/GameServices.h"
#include "BenchPlay.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SuperpoweredSDK.h"
#include "content/Item.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameController.h"
#include "gameplay/Spawner.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/scene/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/scene/TimedTask.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "scenes/ThemeScenes.h"

// Counted by the replacement operator new of RenderBench.cpp (one per binary).
long BenchAllocations();

namespace {
bool Open(benchmark::State& state, Window::Backend backend, int theme) {
    ResetEngineForBench();
    Window::Options o;
    o.backend = backend;
    o.width = 1080;
    o.height = 1920;
    if (!Window::Open(o) || Window::backend() != backend) {
        state.SkipWithError("backend not available");
        return false;
    }
    ShippedTuning();
    CreatePlayServices();
    Configuration::instance->forceTheme = theme;
    const std::string path = "/bench/song.mp3";
    RemoteFilesData::instance->localSongList.PushFront(std::make_shared<Item>(path, "Bench", 124, 0.6f, 0, "OPEN", 1));
    CoreData::instance->SetCurrentSong(path);
    SuperpoweredSDK::instance->_dicAudioClipMusic[path] =
        AudioClip::Create("bench", 44100, 2, std::vector<std::int16_t>(600 * 44100 * 2, 0));
    SuperpoweredSDK::instance->LoadMusic(path, false, false);
    Autopilot::Mode m;
    m.quitWhenOver = false;
    Autopilot::Configure(m);
    RegisterThemeScenes(GameServices());
    SceneManager::LoadSceneNow("Theme" + std::to_string(theme));
    RenderSystem::Install();
    UiSystem::InstallOverlay();  // the HUD over the world, as in the game
    // Past the start and the first background change (tile 25 at 124 bpm: about 10 s).
    Engine::RunFrames(60 * 11);
    return true;
}

void Close() {
    SceneManager::Reset();
    RenderSystem::Reset();
    UiSystem::Shutdown();  // its text pictures belong to this window's renderer
    Window::Close();
    AudioOutput::Shutdown();
    Autopilot::Configure(std::nullopt);
}

void BM_ThemeRunFrame(benchmark::State& state, Window::Backend backend) {
    int theme = static_cast<int>(state.range(0));
    if (!Open(state, backend, theme)) return;
    long allocs = 0, frames = 0, framesWithAllocs = 0;
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    int startScore = GameController::controller->score;
    for (auto _ : state) {
        long before = BenchAllocations();

        Engine::RunFrame();
        long n = BenchAllocations() - before;
        allocs += n;
        framesWithAllocs += n > 0 ? 1 : 0;
        ++frames;
        SDL_RenderReadPixels(Window::renderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["framesWithAllocs"] = static_cast<double>(framesWithAllocs);
    state.counters["landings"] = GameController::controller->score - startScore;
    state.counters["live"] = GameController::controller->game == GameStatus::LIVE ? 1 : 0;
    Close();
}
}  // namespace

BENCHMARK_CAPTURE(BM_ThemeRunFrame, software, Window::Backend::Software)
    ->DenseRange(0, 7)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThemeRunFrame, offscreen, Window::Backend::Offscreen)
    ->DenseRange(0, 7)->Iterations(600)->Unit(benchmark::kMillisecond);
