#pragma once
#include <string_view>

// A name from outside (a catalogue path) that is used as one file name in the data folder and in
// addresses: no folder parts, no "..", no NUL or control characters, at most 255 bytes, and no
// leading '.' (".", hidden files and the game's temporaries are never songs).
class SafeFileName {
  public:
    static bool IsSafe(std::string_view name);
};
