// Simulation cost of a play scene (logic, physics, audio mixing on the virtual device; no drawing),
// with the autopilot playing: per frame, and the wall time of a whole 3-minute song at 60 fps.
#include <benchmark/benchmark.h>

#include "app/GameServices.h"
#include "BenchPlay.h"

#include <memory>
#include <vector>

#include "audio/SuperpoweredSDK.h"
#include "content/Item.h"
#include "content/RemoteFilesData.h"
#include "content/RemoteVariables.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/core/Input.h"
#include "platform/scene/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/scene/TimedTask.h"
#include "progress/Configuration.h"
#include "progress/CoreData.h"
#include "scenes/ThemeScenes.h"

namespace {
// A play scene of a silent song (124 BPM, first beat 0.6 s) on the virtual audio device.
void OpenPlayScene(float seconds) {
    ResetEngineForBench();
    ShippedTuning();
    CreatePlayServices();
    Configuration::instance->forceTheme = 0;
    const std::string path = "/bench/song.mp3";
    RemoteFilesData::instance->localSongList.PushFront(std::make_shared<Item>(path, "Bench", 124, 0.6f, 0, "OPEN", 1));
    CoreData::instance->SetCurrentSong(path);
    SuperpoweredSDK::instance->_dicAudioClipMusic[path] =
        AudioClip::Create("bench", 44100, 2, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100) * 2, 0));
    SuperpoweredSDK::instance->LoadMusic(path, false, false);
    Autopilot::Mode m;
    m.quitWhenOver = false;
    Autopilot::Configure(m);
    RegisterThemeScenes(GameServices());
    SceneManager::LoadSceneNow("Theme0");
}

void Close() {
    SceneManager::Reset();
    AudioOutput::Shutdown();
    Autopilot::Configure(std::nullopt);
}
}  // namespace

static void BM_PlaySceneFrame(benchmark::State& state) {
    OpenPlayScene(600);
    Engine::RunFrames(120);  // the run has started and the track is moving
    for (auto _ : state) Engine::RunFrame();
    state.counters["score"] = GameController::controller ? GameController::controller->score : 0;
    Close();
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

static void BM_SimulateSong3Min(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        OpenPlayScene(180);
        state.ResumeTiming();
        Engine::RunFrames(180 * 60);
        state.PauseTiming();
        state.counters["score"] = GameController::controller ? GameController::controller->score : 0;
        Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SimulateSong3Min)->Unit(benchmark::kMillisecond)->Iterations(3);
