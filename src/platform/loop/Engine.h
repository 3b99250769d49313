#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/LoopHooks.h"

// The main loop. One frame, in this order (tests rely on it):
//   1. input and application events (Input pumps)
//   2. fixed physics steps, each: FixedUpdate handlers, then Physics pumps with their callbacks;
//      game time inside a step is the step's time
//   3. Start for new components, then Update handlers
//   4. timed tasks due this frame
//   5. LateUpdate handlers
//   6. draw (Draw pumps)
//   7. timed tasks waiting for the end of the frame
//   8. deferred destruction, then pending scene loads
//   9. completions of web requests and decoders (Completion pumps); on the real clock they run
//      again whenever a delivery is notified while the loop waits for the next frame
//  10. the clock advances (sleep to the target rate, or one virtual step); in a window whose
//      picture has not changed for two frames, the loop rests first (LoopHooks::Rest)
// The engine's services below the loop reach it through LoopHooks; the pumps, the quit and the
// background calls here are the same ones, for the game above.
class Engine {
public:
    using Phase = LoopHooks::Phase;
    using Pump = LoopHooks::Pump;
    using PumpId = LoopHooks::PumpId;

    static PumpId AddPump(Phase phase, Pump pump);
    static void RemovePump(PumpId id);

    // Runs one frame.
    static void RunFrame();
    // Runs frames until a quit is requested or the game time limit passes (seconds <= 0: no limit).
    static void Run(double seconds);
    // Runs n frames (tests).
    static void RunFrames(int n);
    // Runs frames until the condition holds or the frame limit passes; true when it held.
    static bool RunUntil(const std::function<bool()>& condition, int maxFrames);

    // Asks the loop to stop after this frame; components receive OnApplicationQuit once.
    static void Quit();
    static bool QuitRequested();
    // Application background (true) and foreground (false), delivered to every component.
    static void ApplicationPause(bool paused);
    // SIGINT and SIGTERM end the loop cleanly.
    static void InstallSignalHandlers();

    // Resting in a window (LoopHooks says how); the same calls, for the game above.
    using Wait = LoopHooks::Wait;
    using FrameNeed = LoopHooks::FrameNeed;
    static void SetRestWait(Wait wait);
    static void SetWake(std::function<void()> wake);
    static void Wake();
    static int AddFrameNeed(FrameNeed need);
    static void RemoveFrameNeed(int id);
    static void FrameDrawn(bool changed);
    static double RestDue();
    static std::int64_t rests();

    // Clears loop state (tests).
    static void Reset();
};
