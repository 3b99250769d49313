#pragma once

// The engine's clock: the real clock (a window) or a fixed-step virtual clock (headless, repeatable).
class Clock {
public:
    static void UseReal();
    // Paced: the fixed steps are still exact, but a frame does not end before its real time has
    // come (a headless run without a time limit runs at real time, like a window).
    static void UseVirtual(int fps, bool paced = false);
    static bool IsPaced();
    static bool IsVirtual();
    static int VirtualFps();
    // Seconds since the clock was chosen.
    static double Now();
    // When the clock was chosen, in seconds of the system's monotonic clock (CLOCK_MONOTONIC), so
    // outside tools can line their own readings up with the game's.
    static double SteadyStart();
    // Ends the frame: the virtual clock steps one frame, the real clock sleeps to the target rate.
    // Returns the new Now().
    static double AdvanceFrame(int targetFrameRate);
    // Real clock: seconds until AdvanceFrame(targetFrameRate) would return (0 when it would not
    // sleep); the virtual clock does not wait.
    static double UntilNextFrame(int targetFrameRate);
    // Called about every millisecond while the real clock waits out a frame (nullptr: none), so
    // input can be taken in at the moment it comes rather than at the next frame.
    static void SetWaitHook(void (*hook)());
    // Whether a wait hook is set, and running it once (the loop's own waits between frames).
    static bool WaitHooked();
    static void RunWaitHook();
};
