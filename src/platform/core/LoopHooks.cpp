/*
 * Keeps the loop's shared state in file-level variables: pumps by phase, the quit and pause flags,
 * and what decides whether the loop may rest. Services register pumps and frame needs; the loop
 * runs the pumps, then drops removed ones and asks for a rest. Only the wake function and the
 * delivery flag have a mutex, so everything else belongs to the loop's thread.
 */
#include "platform/core/LoopHooks.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Time.h"

namespace {
struct PumpEntry {
    int id;
    LoopHooks::Phase phase;
    LoopHooks::Pump pump;
};
std::vector<PumpEntry> g_pumps;
int g_nextPump = 0;
bool g_quit = false;
bool g_paused = false;
// Constant-initialised, so a registration made during another file's static initialisation is not
// overwritten.
void (*g_deliverPause)(bool) = nullptr;

// Resting (a window with nothing changing).
constexpr double kMaxRest = 0.25;  // below the stall cap (1/3 s): game time still follows the clock
LoopHooks::Wait g_restWait;
std::function<void()> g_wake;
std::mutex g_wakeMutex;  // the wake is called from other threads
std::mutex g_deliveryMutex;
std::condition_variable g_delivery;
bool g_deliveryDue = false;
std::vector<std::pair<int, LoopHooks::FrameNeed>> g_needs;
int g_nextNeed = 0;
int g_unchangedFrames = 0;
std::int64_t g_rests = 0;
}  // namespace

void LoopHooks::SetRestWait(Wait wait) { g_restWait = std::move(wait); }
void LoopHooks::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    g_wake = std::move(wake);
}
// The lock is held during the call, so the wake function must not call Wake or SetWake itself: the
// mutex is not recursive.
void LoopHooks::Wake() {
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (g_wake) g_wake();
}

void LoopHooks::NotifyDelivery() {
    {
        std::lock_guard<std::mutex> lock(g_deliveryMutex);
        g_deliveryDue = true;
    }
    g_delivery.notify_all();
    Wake();
}

// The flag keeps a notification that came before the wait, and reading it clears it, so several
// notifications can end in one true. With zero or negative seconds this only polls.
bool LoopHooks::WaitForDelivery(double seconds) {
    std::unique_lock<std::mutex> lock(g_deliveryMutex);
    if (seconds > 0)
        g_delivery.wait_for(lock, std::chrono::duration<double>(seconds), [] { return g_deliveryDue; });
    bool due = g_deliveryDue;
    g_deliveryDue = false;
    return due;
}

int LoopHooks::AddFrameNeed(FrameNeed need) {
    g_needs.emplace_back(++g_nextNeed, std::move(need));
    return g_nextNeed;
}
void LoopHooks::RemoveFrameNeed(int id) {
    std::erase_if(g_needs, [id](auto& n) { return n.first == id; });
}

void LoopHooks::FrameDrawn(bool changed) { g_unchangedFrames = changed ? 0 : g_unchangedFrames + 1; }

// At 60 frames a second with no needs, 0.01 s into the frame, the rest is 0.25 - 0.01 = 0.24 s. A
// need of 0.02 s leaves 0.01 s, less than a frame, so the result is 0.
double LoopHooks::RestDue() {
    // Two unchanged frames: a change that ends in one frame (a tween's last step) is drawn.
    if (Clock::IsVirtual() || !g_restWait || g_quit || g_unchangedFrames < 2) return 0;
    double frame = Time::targetFrameRate > 0 ? 1.0 / Time::targetFrameRate : 1.0 / 60.0;
    double rest = kMaxRest;
    for (auto& [id, need] : g_needs)
        if (need) rest = std::min(rest, need());
    // The frame itself already took some of it; a rest shorter than a frame is no rest.
    rest -= Clock::Now() - Time::frameStartClock;
    return rest > frame ? rest : 0;
}

void LoopHooks::Rest() {
    if (double rest = RestDue(); rest > 0) {
        ++g_rests;
        g_restWait(rest);
    }
}

std::int64_t LoopHooks::rests() { return g_rests; }

LoopHooks::PumpId LoopHooks::AddPump(Phase phase, Pump pump) {
    int id = ++g_nextPump;
    g_pumps.push_back({id, phase, std::move(pump)});
    return id;
}

// Only empties the entry: erasing it here would shift the indices of a RunPumps walk in progress.
void LoopHooks::RemovePump(PumpId id) {
    for (auto& p : g_pumps)
        if (p.id == id) p.pump = nullptr;
}

void LoopHooks::RunPumps(Phase phase) {
    for (std::size_t i = 0; i < g_pumps.size(); ++i)
        if (g_pumps[i].phase == phase && g_pumps[i].pump) {
            // Runs a copy, because the pump may add pumps (moving the vector's storage) or remove
            // itself while it runs.
            auto p = g_pumps[i].pump;
            p();
        }
}

void LoopHooks::DropRemovedPumps() {
    std::erase_if(g_pumps, [](const PumpEntry& p) { return !p.pump; });
}

void LoopHooks::Quit() { g_quit = true; }
bool LoopHooks::QuitRequested() { return g_quit; }

void LoopHooks::ApplicationPause(bool paused) {
    if (paused == g_paused) return;
    g_paused = paused;
    if (g_deliverPause) g_deliverPause(paused);
}

void LoopHooks::SetPauseDelivery(void (*deliver)(bool paused)) { g_deliverPause = deliver; }

// Pumps and the pause delivery stay registered.
void LoopHooks::Reset() {
    g_quit = false;
    g_paused = false;
    g_restWait = nullptr;
    SetWake(nullptr);
    g_needs.clear();
    g_unchangedFrames = 0;
    g_rests = 0;
}
