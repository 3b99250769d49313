#pragma once
#include <cstdint>
#include <functional>
#include <string>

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
//   9. completions of web requests and decoders (Completion pumps)
//  10. the clock advances (sleep to the target rate, or one virtual step); in a window whose
//      picture has not changed for two frames, the loop rests first (see Rest below)
class Engine {
public:
    enum class Phase { Input, Physics, Draw, Completion };
    using Pump = std::function<void()>;
    using PumpId = int;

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

    // Resting. In a window, when the last frames drew nothing new, nothing is due soon and no
    // source needs frames, the loop waits (for input, or at most a quarter second) instead of
    // running at the display's rate. Off unless a wait is given; the virtual clock never rests.
    //   SetRestWait: how to wait (returns early when input or a Wake arrives).
    //   SetWake: how another thread ends a rest (thread-safe; Wake() calls it).
    //   AddFrameNeed: seconds of real time until the source needs a frame (0: every frame, as
    //   while an animation runs; a large value: not before something else happens).
    //   FrameDrawn: the draw pump says whether this frame's picture changed.
    using Wait = std::function<void(double seconds)>;
    using FrameNeed = std::function<double()>;
    static void SetRestWait(Wait wait);
    static void SetWake(std::function<void()> wake);
    static void Wake();
    static int AddFrameNeed(FrameNeed need);
    static void RemoveFrameNeed(int id);
    static void FrameDrawn(bool changed);
    // The rest the loop would take now (0: none); rests taken so far (tests, benchmarks).
    static double RestDue();
    static std::int64_t rests();

    // Clears loop state (tests).
    static void Reset();
};
