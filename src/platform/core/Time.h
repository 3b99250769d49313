#pragma once
#include <cstdint>

// Process-wide time of the current frame, advanced by the engine loop.
// Game time follows the global time scale; real time does not.
class Time {
public:
    static double time;               // game seconds since start (inside a physics step: the step's time)
    static double unscaledTime;       // real seconds since start, frame-aligned
    static float deltaTime;           // scaled frame duration, capped
    static float unscaledDeltaTime;   // unscaled frame duration, capped
    static float timeScale;           // 1 in normal play, 0 while paused
    static float fixedDeltaTime;      // physics step, game seconds
    static std::int64_t frameCount;
    static int targetFrameRate;       // -1: as fast as the display allows
    static bool vSync;

    static constexpr float kMaxDelta = 1.0f / 3.0f;

    // Real seconds since start, read now (not frame-aligned) on the engine's clock.
    static double RealtimeSinceStartup();
    // unscaledTime carried on to this instant: the frame's start plus the real time since (on the
    // virtual clock, the frame's start itself). Input moments are on this scale.
    static double UnscaledNow();
    static double frameStartClock;  // the engine clock's reading when this frame began
    static double frameTime;        // the game time this frame steps to (Time::time after physics)
    // Real clock only: the rate at which game time follows real time, set by whoever keeps play in
    // step with the sound heard (a drifting sound card); 1 elsewhere. Never applied to the virtual clock.
    static double clockRate;

    static void Reset();  // back to the start-of-process state (tests)
};
