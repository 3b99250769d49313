#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(SignalTest, HandlerKeepsItsStateAndChangesDuringRaiseAreSafe) {
    Signal<int> s;
    std::vector<int> seen;
    s.Connect([n = 0, &seen](int) mutable { seen.push_back(++n); });  // A
    Signal<int>::Id second = 0;
    s.Connect([&](int v) {  // B
        s.Disconnect(second);                                  // drops a later handler
        s.Connect([&](int w) { seen.push_back(100 + w); });    // added while raising: called too
        if (v == 0) s.Emit(1);                                  // nested raise
    });
    second = s.Connect([&](int) { seen.push_back(-1); });  // S
    s.Emit(0);
    s.Emit(0);
    // First raise: A counts 1; B drops S, adds C1 and raises 1 inside: A counts 2, B adds C2, C1 and
    // C2 see 1; back outside C1 and C2 see 0. Second raise: the same with C3 and C4 added, A's
    // count going on at 3.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 101, 101, 100, 100, 3, 4, 101, 101, 101, 101, 100, 100, 100, 100}));
}
