#pragma once

// One input the game received, as Input applies it: from the window, from scripted or autopilot
// injection, or from a recording being replayed.
struct InputEvent {
    enum class Kind { Press, Move, Release, Back, Key, Size, Pause, Resume, Quit };
    Kind kind = Kind::Press;
    float x = 0, y = 0;  // pointer pixels; for Size the new width and height
    double at = -1;      // Press and Key: the moment (unscaled seconds); -1: the frame's own
};
