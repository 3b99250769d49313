/*
 * Counts seconds from a start point that UseReal or UseVirtual sets, either read from the steady
 * clock or worked out as frames divided by the rate. AdvanceFrame ends a frame in both modes, and
 * Now() is what the waits measure against. The state is plain unlocked variables, so use it from
 * one thread.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {
bool g_virtual = true;
bool g_paced = false;
int g_fps = 60;
std::int64_t g_frames = 0;
using Steady = std::chrono::steady_clock;
Steady::time_point g_start = Steady::now();
double g_lastFrameEnd = 0;
void (*g_waitHook)() = nullptr;

void SleepUntil(double until) {
    for (;;) {
        // Measured afresh each round, so time spent in the hook counts towards the wait.
        const double left = until - Clock::Now();
        if (left <= 0) return;
        if (!g_waitHook) {
            std::this_thread::sleep_for(std::chrono::duration<double>(left));
            return;
        }
        g_waitHook();
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.001)));
    }
}
}  // namespace

void Clock::SetWaitHook(void (*hook)()) { g_waitHook = hook; }
bool Clock::WaitHooked() { return g_waitHook != nullptr; }
void Clock::RunWaitHook() {
    if (g_waitHook) g_waitHook();
}

void Clock::UseReal() {
    g_virtual = false;
    g_start = Steady::now();
    g_lastFrameEnd = 0;
}

void Clock::UseVirtual(int fps, bool paced) {
    g_virtual = true;
    g_paced = paced;
    // Now() divides by this, so a rate of zero or less becomes 60.
    g_fps = fps > 0 ? fps : 60;
    g_frames = 0;
    g_start = Steady::now();
}

bool Clock::IsPaced() { return g_virtual && g_paced; }

double Clock::SteadyStart() { return std::chrono::duration<double>(g_start.time_since_epoch()).count(); }

bool Clock::IsVirtual() { return g_virtual; }
int Clock::VirtualFps() { return g_fps; }

double Clock::Now() {
    if (g_virtual) return static_cast<double>(g_frames) / g_fps;
    return std::chrono::duration<double>(Steady::now() - g_start).count();
}

double Clock::AdvanceFrame(int targetFrameRate) {
    if (g_virtual) {
        ++g_frames;
        // Due times count from g_start, so one late frame does not delay the later ones: at 60 fps
        // frame 120 is due at 2 s.
        if (g_paced) std::this_thread::sleep_until(g_start + std::chrono::duration_cast<Steady::duration>(
                                                                 std::chrono::duration<double>(Now())));
        return Now();
    }
    if (targetFrameRate > 0) {
        // At 50 fps after an end at 1.00, next is 1.02. Waking at 1.021 stores 1.02, so small
        // overshoots do not add up; waking at 1.10 stores 1.08.
        double next = g_lastFrameEnd + 1.0 / targetFrameRate;
        SleepUntil(next);
        // Don't try to catch up after a long stall.
        g_lastFrameEnd = std::max(next, Now() - 1.0 / targetFrameRate);
    } else {
        g_lastFrameEnd = Now();
    }
    return Now();
}

double Clock::UntilNextFrame(int targetFrameRate) {
    if (g_virtual || targetFrameRate <= 0) return 0;
    return std::max(0.0, g_lastFrameEnd + 1.0 / targetFrameRate - Now());
}
