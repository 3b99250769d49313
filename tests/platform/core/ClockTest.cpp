#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ClockTest, PacedVirtualClockKeepsExactStepsButNeverOutrunsRealTime) {
    using Steady = std::chrono::steady_clock;
    for (bool paced : {false, true}) {
        Clock::UseVirtual(100, paced);
        auto start = Steady::now();
        double now = 0;
        for (int i = 0; i < 10; ++i) now = Clock::AdvanceFrame(0);
        double real = std::chrono::duration<double>(Steady::now() - start).count();
        EXPECT_DOUBLE_EQ(now, 0.1) << "ten exact steps of 1/100 s";
        EXPECT_EQ(Clock::IsPaced(), paced);
        // Only a lower bound: a paced frame waits for its time; an unpaced one never waits.
        if (paced) {
            EXPECT_GE(real, 0.1 - 1e-3);
        }
    }
    Clock::UseVirtual(60);
}

// Input taken in while a frame waits is dated to the millisecond, not at the next frame.
int g_calls = 0;
TEST(ClockTest, AWaitingFrameCallsItsHookAboutEveryMillisecond) {
    Clock::UseReal();
    Clock::AdvanceFrame(100);  // the first frame's end
    g_calls = 0;
    Clock::SetWaitHook([] { ++g_calls; });
    const double before = Clock::Now();
    const double end = Clock::AdvanceFrame(50);
    Clock::SetWaitHook(nullptr);
    // How long it waits depends on how late this thread got here (frames keep their cadence), so
    // the hook is counted against the wait there was.
    EXPECT_GT(end, before);
    // Called while it waits, about once a millisecond, never in a busy loop (a loaded machine's
    // sleeps run long, so only the upper bound is tight).
    if (end - before > 0.002) {
        EXPECT_GE(g_calls, 1);
    }
    EXPECT_LE(g_calls, static_cast<int>((end - before) * 1000) + 2);
    Clock::UseVirtual(60);
}

}  // namespace
