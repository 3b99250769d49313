#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/Lifecycle.h"
#include "platform/scene/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/scene/TimedTask.h"

namespace {
struct PumpEntry {
    int id;
    Engine::Phase phase;
    Engine::Pump pump;
};
std::vector<PumpEntry> g_pumps;
int g_nextPump = 0;
bool g_quit = false;
bool g_quitDelivered = false;
bool g_paused = false;
double g_lastFrameStart = -1;
double g_physicsTime = 0;  // game time up to which physics has stepped
std::atomic<bool> g_signal{false};

// Resting (a window with nothing changing).
constexpr double kMaxRest = 0.25;  // below the stall cap (1/3 s): game time still follows the clock
Engine::Wait g_restWait;
std::function<void()> g_wake;
std::vector<std::pair<int, Engine::FrameNeed>> g_needs;
int g_nextNeed = 0;
int g_unchangedFrames = 0;
std::int64_t g_rests = 0;

// A pump may add pumps, which can move the vector's storage; hence the index instead of an
// iterator and the copy that is called. One added for the same phase still runs in this pass.
void RunPumps(Engine::Phase phase) {
    for (std::size_t i = 0; i < g_pumps.size(); ++i)
        if (g_pumps[i].phase == phase && g_pumps[i].pump) {
            auto p = g_pumps[i].pump;
            p();
        }
}

// Only sets an atomic flag, as little else is allowed in a signal handler; RunFrame turns it into
// Quit.
void OnSignal(int) { g_signal = true; }

void BeginFrameTime() {
    double now = Clock::Now();
    double dt;
    // The first frame has no earlier start to measure from, so it gets a nominal length.
    if (g_lastFrameStart < 0)
        dt = Clock::IsVirtual() ? 1.0 / Clock::VirtualFps() : 1.0 / 60.0;
    else
        dt = now - g_lastFrameStart;
    g_lastFrameStart = now;
    Time::frameStartClock = now;
    Time::frameCount += 1;
    // On the real clock a stall (a frame longer than the cap) counts as one ordinary frame: a
    // capped frame would cover 80 physics steps with one steer, and the ball could fall meanwhile.
    // Play holds its music in step again afterwards.
    if (!Clock::IsVirtual() && dt > Time::kMaxDelta)
        dt = Time::targetFrameRate > 0 ? 1.0 / Time::targetFrameRate : 1.0 / 60.0;
    if (!Clock::IsVirtual() && Time::clockRate > 0) dt *= Time::clockRate;
    float unscaled = static_cast<float>(std::min<double>(dt, Time::kMaxDelta));
    unscaled = InputRecorder::FrameDelta(unscaled);  // a replay takes the recorded durations
    Time::unscaledDeltaTime = unscaled;
    Time::deltaTime = unscaled * Time::timeScale;
    Time::unscaledTime += unscaled;
    // Time::time still holds the previous frame's end here; StepPhysics brings it up to frameTime.
    Time::frameTime = Time::time + Time::deltaTime;
}

// Time left over is carried to the next frame. With a step of 0.02, a frame ending at 0.05 runs
// the steps at 0.02 and 0.04, and the next, ending at 0.10, runs 0.06, 0.08 and 0.10. The 1e-9
// keeps rounding from pushing a step that falls on the frame's end into the next frame.
void StepPhysics() {
    double frameEnd = Time::frameTime;
    double step = Time::fixedDeltaTime;
    // Steps whose time falls within this frame; game time reads each step's time inside.
    while (g_physicsTime + step <= frameEnd + 1e-9) {
        g_physicsTime += step;
        Time::time = g_physicsTime;
        Lifecycle::FixedUpdate();
        RunPumps(Engine::Phase::Physics);
    }
    Time::time = frameEnd;
}
}  // namespace

Engine::PumpId Engine::AddPump(Phase phase, Pump pump) {
    int id = ++g_nextPump;
    g_pumps.push_back({id, phase, std::move(pump)});
    return id;
}

// Only empties the entry, so a pump can remove itself while RunPumps is walking the list; RunFrame
// erases empty entries after the last phase.
void Engine::RemovePump(PumpId id) {
    for (auto& p : g_pumps)
        if (p.id == id) p.pump = nullptr;
}

void Engine::RunFrame() {
    BeginFrameTime();
    if (g_signal.exchange(false)) Quit();
    RunPumps(Phase::Input);
    StepPhysics();
    Lifecycle::Update();
    TaskScheduler::RunDue();
    Lifecycle::LateUpdate();
    RunPumps(Phase::Draw);
    TaskScheduler::RunEndOfFrame();
    Lifecycle::FlushDestroyed();
    SceneManager::ProcessLoads();
    RunPumps(Phase::Completion);
    std::erase_if(g_pumps, [](const PumpEntry& p) { return !p.pump; });
    if (g_quit && !g_quitDelivered) {
        g_quitDelivered = true;
        Lifecycle::ApplicationQuit();
    }
    if (double rest = RestDue(); rest > 0) {
        ++g_rests;
        g_restWait(rest);
    }
    Clock::AdvanceFrame(Clock::IsVirtual() ? 0 : Time::targetFrameRate);
}

void Engine::SetRestWait(Wait wait) { g_restWait = std::move(wait); }
void Engine::SetWake(std::function<void()> wake) { g_wake = std::move(wake); }
void Engine::Wake() {
    if (g_wake) g_wake();
}

int Engine::AddFrameNeed(FrameNeed need) {
    g_needs.emplace_back(++g_nextNeed, std::move(need));
    return g_nextNeed;
}
void Engine::RemoveFrameNeed(int id) {
    std::erase_if(g_needs, [id](auto& n) { return n.first == id; });
}

void Engine::FrameDrawn(bool changed) { g_unchangedFrames = changed ? 0 : g_unchangedFrames + 1; }

double Engine::RestDue() {
    // Two unchanged frames: a change that ends in one frame (a tween's last step) is drawn.
    if (Clock::IsVirtual() || !g_restWait || g_quit || g_unchangedFrames < 2) return 0;
    double frame = Time::targetFrameRate > 0 ? 1.0 / Time::targetFrameRate : 1.0 / 60.0;
    double rest = kMaxRest;
    for (auto& [id, need] : g_needs)
        if (need) rest = std::min(rest, need());
    // The frame itself already took some of it; a rest shorter than a frame is no rest.
    rest -= Clock::Now() - g_lastFrameStart;
    return rest > frame ? rest : 0;
}

std::int64_t Engine::rests() { return g_rests; }

void Engine::Run(double seconds) {
    while (!g_quit) {
        // The limit is compared with the total unscaled time, not the time since this call; zero
        // or less means no limit.
        if (seconds > 0 && Time::unscaledTime >= seconds - 1e-9) break;
        RunFrame();
    }
    if (!g_quitDelivered) {
        g_quitDelivered = true;
        Lifecycle::ApplicationQuit();
    }
}

void Engine::RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
}

// The condition is tested before each frame and once after the last, so it is tested even when
// maxFrames is 0.
bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        RunFrame();
    }
    return condition();
}

void Engine::Quit() { g_quit = true; }
bool Engine::QuitRequested() { return g_quit; }

void Engine::ApplicationPause(bool paused) {
    // Repeats of the current state are dropped, so Lifecycle hears only changes.
    if (paused == g_paused) return;
    g_paused = paused;
    Lifecycle::ApplicationPause(paused);
}

void Engine::InstallSignalHandlers() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

void Engine::Reset() {
    g_quit = false;
    g_quitDelivered = false;
    g_paused = false;
    g_lastFrameStart = -1;
    g_physicsTime = 0;
    g_signal = false;
    g_restWait = nullptr;
    g_wake = nullptr;
    g_needs.clear();
    g_unchangedFrames = 0;
    g_rests = 0;
}
