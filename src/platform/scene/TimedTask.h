#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

class Component;
using TaskId = std::uint64_t;

// A routine spread over frames, written as a C++20 coroutine:
//
//   TimedTask Blink() { for (;;) { Toggle(); co_await WaitSeconds{0.5}; } }
//   StartCoroutine(Blink());
//
// It runs at once up to its first wait. Waits: NextFrame, EndOfFrame, WaitSeconds (game time,
// stops while the time scale is 0), WaitRealSeconds, WaitUntil(condition), or another TimedTask
// (runs the inner routine to its end). It ends when its owner is destroyed or its object becomes
// inactive, or when the owner stops it.
//
// Compiler caveat (GCC 12): a lambda written inside a co_await expression is destroyed twice.
// A condition that captures anything with a destructor (a shared_ptr, a string) must be named
// first:  WaitUntil ready{[req] { return req->isDone(); }};  co_await ready;
// Captures of plain pointers and `this` are safe either way.
class TimedTask {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine waiting for this one, if any
        TimedTask get_return_object() { return TimedTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from per-size free lists: routines start on landing frames, which must not
        // allocate once the same routines have run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    TimedTask() = default;
    explicit TimedTask(Handle h) : handle_(h) {}
    TimedTask(TimedTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedTask& operator=(TimedTask&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~TimedTask() { Reset(); }

    // Awaiting a routine inside another runs it to its end.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// The waits a routine can co_await.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

// Steps every running routine; driven by the engine loop.
class TaskScheduler {
public:
    static TaskId Start(Component* owner, TimedTask task);
    static void Stop(TaskId id);
    static void StopAll(Component* owner);
    static bool IsRunning(TaskId id);
    // Resumes every routine whose frame, time or condition wait is due.
    static void RunDue();
    // Resumes the routines waiting for the end of this frame.
    static void RunEndOfFrame();
    static std::size_t Count();
    // Real seconds from this frame's time until a routine is due: 0 when one waits for the next
    // frame or the end of one, the time left of a time wait (a game-time wait never comes while
    // the time scale is 0). Condition waits name no time: they are checked whenever frames run.
    static double SecondsUntilDue();
    static void Clear();
};
