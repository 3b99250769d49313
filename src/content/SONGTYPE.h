#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Availability of a song. The catalogue gives each song one; the player's own state of a song is
// the name stored under its path in the settings store.
enum class SONGTYPE : std::int32_t {
    VIDEO = 0,  // unlocked by a rewarded video
    OPEN = 1,   // playable
    LOCK = 2,   // unlocked with diamonds
    PUSH = 3,   // a hidden song revealed as new
    HIDE = 4,   // not listed yet
};

const char* ToName(SONGTYPE t);
// The value whose name is exactly `name`, else nothing.
std::optional<SONGTYPE> ParseSONGTYPE(std::string_view name);
