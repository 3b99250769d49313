#pragma once
#include <cstddef>
#include <functional>

// Runs slow work (decoding) on a background thread and hands the completion back to the main
// thread in the Completion pump of a later frame, never in the frame that asked. On the virtual
// clock the pump waits for work asked in earlier frames, so headless runs are repeatable.
class DecodeWorker {
public:
    using Job = std::function<void()>;   // runs on the worker thread
    using Done = std::function<void()>;  // then runs on the main thread

    static void Submit(Job job, Done done);
    // Jobs not yet completed on the main thread.
    static std::size_t Pending();
    // Waits for the running job, drops the others and stops the thread (end of process, tests).
    static void Shutdown();
};
