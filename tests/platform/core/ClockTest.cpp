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

}  // namespace
