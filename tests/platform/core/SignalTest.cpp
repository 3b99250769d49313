#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(SignalTest, HandlerKeepsItsStateAndChangesDuringRaiseAreSafe) {
    Signal<int> s;
    std::vector<int> seen;
    s.Connect([n = 0, &seen](int) mutable { seen.push_back(++n); });
    Signal<int>::Id second = 0;
    s.Connect([&](int v) {
        s.Disconnect(second);                                  // drops a later handler
        s.Connect([&](int w) { seen.push_back(100 + w); });    // added while raising: called too
        if (v == 0) s.Emit(1);                                  // nested raise
    });
    second = s.Connect([&](int) { seen.push_back(-1); });
    s.Emit(0);
    s.Emit(0);
    // First raise: 1, nested (2, 101), then the handler added in the first call (100).
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), -1), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 3), seen.end());  // state kept across raises
}
