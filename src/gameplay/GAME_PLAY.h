#pragma once
#include <cstdint>

// Track layout mode.
enum class GAME_PLAY : std::int32_t {
    NORMAL = 0,  // one tile per row
    GRID2 = 1,   // the real tile and one decoy
    GRID3 = 2,   // the real tile and two decoys
};
