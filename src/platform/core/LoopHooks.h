#pragma once
#include <cstdint>
#include <functional>

// What the services below the main loop (platform/loop/Engine) hand to it and ask of it: pumps
// run in the loop's phases, a request to stop, background and foreground. The loop runs them, so
// the services never include it.
class LoopHooks {
public:
    enum class Phase { Input, Physics, Draw, Completion };
    using Pump = std::function<void()>;
    using PumpId = int;

    static PumpId AddPump(Phase phase, Pump pump);
    static void RemovePump(PumpId id);
    // The loop's side: one phase's pumps in the order added (pumps added meanwhile run too), and
    // the removed ones dropped at the end of the frame.
    static void RunPumps(Phase phase);
    static void DropRemovedPumps();

    static void Quit();
    static bool QuitRequested();
    // Application background (true) and foreground (false); a repeat of the last is ignored. The
    // loop delivers them to the components.
    static void ApplicationPause(bool paused);
    static void SetPauseDelivery(void (*deliver)(bool paused));

    // Resting. In a window, when the last frames drew nothing new, nothing is due soon and no
    // source needs frames, the loop waits (for input, or at most a quarter second) instead of
    // running at the display's rate. Off unless a wait is given; the virtual clock never rests.
    //   SetRestWait: how to wait (returns early when input or a Wake arrives).
    //   SetWake: how another thread ends a rest (thread-safe; Wake() calls it).
    //   AddFrameNeed: seconds of real time from this frame's start until the source needs a
    //   frame (0: every frame, as while an animation runs; a large value: not before something
    //   else happens).
    //   FrameDrawn: the draw pump says whether this frame's picture changed.
    //   Rest: the loop's side, at the end of a frame.
    using Wait = std::function<void(double seconds)>;
    using FrameNeed = std::function<double()>;
    static void SetRestWait(Wait wait);
    static void SetWake(std::function<void()> wake);
    static void Wake();
    static int AddFrameNeed(FrameNeed need);
    static void RemoveFrameNeed(int id);
    static void FrameDrawn(bool changed);
    static void Rest();
    // The rest the loop would take now (0: none); rests taken so far (tests, benchmarks).
    static double RestDue();
    static std::int64_t rests();

    // Deliveries between frames: a service whose work ends on another thread (a transfer) says so
    // (thread-safe; it also ends a rest); the loop, while it waits for the next frame, runs the
    // completion pumps at once instead of at the next frame's completion point.
    static void NotifyDelivery();
    // Waits up to `seconds` for a NotifyDelivery (one since the last wait counts); true when one came.
    static bool WaitForDelivery(double seconds);

    // Clears the quit, pause and rest state (tests, through Engine::Reset).
    static void Reset();
};
