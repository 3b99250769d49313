#pragma once
#include <cstdint>

// Session state of a play scene.
enum class GameStatus : std::int32_t {
    DIE = 0,    // no run: before the first touch, while a continue is offered, on the results screen
    P_DIE = 1,  // the ball struck a solid obstacle; the run ends 2 seconds later
    LIVE = 2,   // a run is in progress
};
