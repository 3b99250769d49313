#include "platform/loop/Engine.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/LoopHooks.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/scene/TimedTask.h"

namespace {
bool g_quitDelivered = false;
double g_lastFrameStart = -1;
double g_physicsTime = 0;  // game time up to which physics has stepped
std::atomic<bool> g_signal{false};

void RunPumps(Engine::Phase phase) { LoopHooks::RunPumps(phase); }
// The services below report background and foreground through LoopHooks; the components hear it.
[[maybe_unused]] const bool g_pauseDelivered = (LoopHooks::SetPauseDelivery(&Lifecycle::ApplicationPause), true);

void OnSignal(int) { g_signal = true; }

void BeginFrameTime() {
    double now = Clock::Now();
    double dt;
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
    Time::frameTime = Time::time + Time::deltaTime;
}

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

Engine::PumpId Engine::AddPump(Phase phase, Pump pump) { return LoopHooks::AddPump(phase, std::move(pump)); }
void Engine::RemovePump(PumpId id) { LoopHooks::RemovePump(id); }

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
    LoopHooks::DropRemovedPumps();
    if (LoopHooks::QuitRequested() && !g_quitDelivered) {
        g_quitDelivered = true;
        Lifecycle::ApplicationQuit();
    }
    LoopHooks::Rest();
    // The completion point stays open until the next frame: a transfer that ends meanwhile is
    // delivered at once (and the next step of its operation starts), not a frame later.
    while (!Clock::IsVirtual()) {
        const double left = Clock::UntilNextFrame(Time::targetFrameRate);
        if (left <= 0) break;
        // With a wait hook (input taken in every millisecond) the wait goes a millisecond at a time.
        const bool fine = Clock::WaitHooked();
        if (LoopHooks::WaitForDelivery(fine ? std::min(left, 0.001) : left))
            RunPumps(Phase::Completion);
        else if (fine)
            Clock::RunWaitHook();
        else
            break;
    }
    Clock::AdvanceFrame(Clock::IsVirtual() ? 0 : Time::targetFrameRate);
}

void Engine::SetRestWait(Wait wait) { LoopHooks::SetRestWait(std::move(wait)); }
void Engine::SetWake(std::function<void()> wake) { LoopHooks::SetWake(std::move(wake)); }
void Engine::Wake() { LoopHooks::Wake(); }
int Engine::AddFrameNeed(FrameNeed need) { return LoopHooks::AddFrameNeed(std::move(need)); }
void Engine::RemoveFrameNeed(int id) { LoopHooks::RemoveFrameNeed(id); }
void Engine::FrameDrawn(bool changed) { LoopHooks::FrameDrawn(changed); }
double Engine::RestDue() { return LoopHooks::RestDue(); }
std::int64_t Engine::rests() { return LoopHooks::rests(); }

void Engine::Run(double seconds) {
    while (!LoopHooks::QuitRequested()) {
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

bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        RunFrame();
    }
    return condition();
}

void Engine::Quit() { LoopHooks::Quit(); }
bool Engine::QuitRequested() { return LoopHooks::QuitRequested(); }
void Engine::ApplicationPause(bool paused) { LoopHooks::ApplicationPause(paused); }

void Engine::InstallSignalHandlers() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

void Engine::Reset() {
    LoopHooks::Reset();
    g_quitDelivered = false;
    g_lastFrameStart = -1;
    g_physicsTime = 0;
    g_signal = false;
}
