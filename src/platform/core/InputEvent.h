#pragma once

// One input the game received, as Input applies it: from the window, from scripted or autopilot
// injection, or from a recording being replayed.
struct InputEvent {
    enum class Kind { Press, Move, Release, Back, Key, Size, Pause, Resume, Quit, KeyUp, Wheel, Stick };
    Kind kind = Kind::Press;
    // Pointer pixels; for Size the new width and height; for Key and KeyUp the Input::Key number in
    // x (-1: another key); for Wheel the notches; for Stick the deflection in x.
    float x = 0, y = 0;
    double at = -1;      // Press and Key: the moment (unscaled seconds); -1: the frame's own
};
