#pragma once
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

    // Clears the quit and pause state (tests, through Engine::Reset).
    static void Reset();
};
