/*
 * Runs coroutines in slices spread over frames. Start takes over a routine's handle and resumes it
 * at once; when the routine awaits something, the awaiter records in the current task which handle
 * is suspended and what it waits for. RunDue and RunEndOfFrame resume the tasks whose wait is
 * over, and Purge destroys finished ones and recycles their states. The scheduler's state is plain
 * globals without locks, so its calls belong on one thread. Coroutine frames come from a
 * per-thread pool of free blocks.
 */
#include "platform/scene/TimedTask.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Condition };

// One started routine with the inner routines it awaits: root decides when the task is done, leaf
// is the handle to resume next. States sit behind unique_ptr, so a reference to one stays valid
// when g_tasks grows during a step.
struct TaskState {
    TaskId id = 0;
    Component* owner = nullptr;
    TimedTask::Handle root{};
    std::coroutine_handle<> leaf{};  // innermost routine currently suspended
    WaitKind wait = WaitKind::None;
    std::int64_t frame = 0;  // frame in which the wait began
    double until = 0;
    std::function<bool()> condition;
    bool stopped = false;
    // Set while the routine is on the call stack, when its frame must be neither resumed nor
    // destroyed.
    bool running = false;
};

std::vector<std::unique_ptr<TaskState>> g_tasks;
std::vector<std::unique_ptr<TaskState>> g_spare;  // finished states, reused by Start
TaskState* g_current = nullptr;  // the task being resumed
TaskId g_nextId = 0;
int g_stepping = 0;  // > 0 while the scheduler walks g_tasks: erasing would shift the walk

// A routine may call Start itself, so the previous current task is put back afterwards. The wait
// is cleared before resuming because the routine sets its next one during the call.
void Resume(TaskState& t) {
    TaskState* prev = g_current;
    g_current = &t;
    t.running = true;
    t.wait = WaitKind::None;
    t.leaf.resume();
    t.running = false;
    g_current = prev;
}

void SetWait(std::coroutine_handle<> h, WaitKind kind) {
    if (!g_current) return;
    g_current->leaf = h;
    g_current->wait = kind;
    g_current->frame = Time::frameCount;
}

bool Finished(const TaskState& t) { return t.stopped || !t.root || t.root.done(); }

// Does nothing during a step; the step calls it again at its end. A task that stops itself is
// still running at that point and stays until a later call.
void Purge() {
    if (g_stepping > 0) return;
    std::erase_if(g_tasks, [](std::unique_ptr<TaskState>& t) {
        if (t->running || !Finished(*t)) return false;
        if (t->root) t->root.destroy();  // also destroys the inner routines it is awaiting
        *t = TaskState{};
        g_spare.push_back(std::move(t));
        return true;
    });
}

}  // namespace

namespace {
// Coroutine frames by size class (64-byte steps up to 2 KB); larger ones go to the heap directly.
// Per thread, so no locking; a frame freed on another thread just joins that thread's list.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 32;
constexpr std::size_t kFramesKept = 64;  // per class, bounds what the lists hold on to

struct FreeFrame {
    FreeFrame* next;
};
struct FramePool {
    FreeFrame* head[kFrameClasses] = {};
    std::size_t count[kFrameClasses] = {};
    bool alive = true;  // frames freed after the pool (at exit) go straight back to the heap
    ~FramePool() {
        alive = false;
        for (FreeFrame*& h : head)
            while (h) ::operator delete(std::exchange(h, h->next));
    }
};
thread_local FramePool t_frames;

// Rounds up to a class index: 1 to 64 bytes give 0, 100 bytes give 163 / 64 - 1 = 1, and 2048
// bytes give 31, the last pooled class.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }
}  // namespace

void* TimedTask::promise_type::operator new(std::size_t size) {
    std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = t_frames.head[c]) {
        t_frames.head[c] = f->next;
        --t_frames.count[c];
        return f;
    }
    // Allocates the full class size rather than size, so the block can later serve any frame of
    // its class.
    return ::operator new((c + 1) * kFrameStep);
}

void TimedTask::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t c = FrameClass(size);
    if (c >= kFrameClasses || !t_frames.alive || t_frames.count[c] >= kFramesKept) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<FreeFrame*>(p);
    f->next = t_frames.head[c];
    t_frames.head[c] = f;
    ++t_frames.count[c];
}

// The exception ends here: the routine counts as finished, and one that awaits it goes on as after
// a normal end.
void TimedTask::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Line(std::string("TimedTask ex:") + e.what());
    } catch (...) {
        Log::Line("TimedTask ex:unknown");
    }
}

// Passes control straight to the awaiting routine. A root has none, so the no-op handle returns
// control to Resume; the frame stays suspended at its end, where done() is true, until it is
// destroyed.
std::coroutine_handle<> TimedTask::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().continuation) {
        if (g_current) g_current->leaf = parent;
        return parent;
    }
    return std::noop_coroutine();
}

// The inner routine is still held at its initial suspend; returning its handle starts it within
// the same Resume.
std::coroutine_handle<> TimedTask::await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    if (g_current) g_current->leaf = handle_;
    return handle_;
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const noexcept { SetWait(h, WaitKind::NextFrame); }
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const noexcept { SetWait(h, WaitKind::EndOfFrame); }
void WaitSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    SetWait(h, WaitKind::GameTime);
    if (g_current) g_current->until = Time::time + seconds;
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    SetWait(h, WaitKind::RealTime);
    if (g_current) g_current->until = Time::unscaledTime + seconds;
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    SetWait(h, WaitKind::Condition);
    if (g_current) g_current->condition = condition;
}

TaskId TaskScheduler::Start(Component* owner, TimedTask task) {
    auto h = task.Release();
    // An empty task gets 0, which no task has as its id, since ids count from 1.
    if (!h) return 0;
    if (g_tasks.capacity() == 0) {  // grown once up front rather than on a landing
        g_tasks.reserve(64);
        g_spare.reserve(64);
    }
    std::unique_ptr<TaskState> state;
    if (g_spare.empty()) {
        state = std::make_unique<TaskState>();
    } else {
        state = std::move(g_spare.back());
        g_spare.pop_back();
    }
    state->id = ++g_nextId;
    state->owner = owner;
    state->root = h;
    state->leaf = h;
    TaskState* raw = state.get();
    g_tasks.push_back(std::move(state));
    TaskId id = raw->id;
    Resume(*raw);
    if (Finished(*raw)) Purge();
    return id;
}

void TaskScheduler::Stop(TaskId id) {
    for (auto& t : g_tasks)
        if (t->id == id) t->stopped = true;
    Purge();
}

void TaskScheduler::StopAll(Component* owner) {
    for (auto& t : g_tasks)
        if (t->owner == owner) t->stopped = true;
    Purge();
}

bool TaskScheduler::IsRunning(TaskId id) {
    for (auto& t : g_tasks)
        if (t->id == id) return !Finished(*t);
    return false;
}

void TaskScheduler::RunDue() {
    // Tasks started while stepping wait for their own next frame; only those present now are stepped.
    std::size_t n = g_tasks.size();
    ++g_stepping;
    for (std::size_t i = 0; i < n; ++i) {
        TaskState& t = *g_tasks[i];
        if (Finished(t) || t.running) continue;
        bool due = false;
        switch (t.wait) {
            case WaitKind::NextFrame: due = Time::frameCount > t.frame; break;
            // The frame test makes even a zero-second wait last until a later frame. The tolerance
            // absorbs rounding in the time: a wait until 10.5 is already due at 10.4999999999.
            case WaitKind::GameTime: due = Time::frameCount > t.frame && Time::time >= t.until - 1e-9; break;
            case WaitKind::RealTime:
                due = Time::frameCount > t.frame && Time::unscaledTime >= t.until - 1e-9;
                break;
            case WaitKind::Condition: due = Time::frameCount > t.frame && t.condition && t.condition(); break;
            default: break;
        }
        if (due) Resume(t);
    }
    --g_stepping;
    Purge();
}

void TaskScheduler::RunEndOfFrame() {
    std::size_t n = g_tasks.size();
    ++g_stepping;
    for (std::size_t i = 0; i < n; ++i) {
        TaskState& t = *g_tasks[i];
        if (Finished(t) || t.running) continue;
        // No frame test here: a wait begun earlier in this frame ends in the same frame. A routine
        // that waits for the end of frame again is not revisited in this pass.
        if (t.wait == WaitKind::EndOfFrame) Resume(t);
    }
    --g_stepping;
    Purge();
}

double TaskScheduler::SecondsUntilDue() {
    double soonest = 1e9;
    for (auto& t : g_tasks) {
        if (Finished(*t)) continue;
        switch (t->wait) {
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame: return 0;
            case WaitKind::RealTime: soonest = std::min(soonest, t->until - Time::unscaledTime); break;
            case WaitKind::GameTime:
                // Turns game time into real time: 1 second left at time scale 0.5 takes 2 real
                // seconds.
                if (Time::timeScale > 0) soonest = std::min(soonest, (t->until - Time::time) / Time::timeScale);
                break;
            default: break;
        }
    }
    // An overdue wait would be negative and counts as 0. With no timed wait the result is 1e9.
    return std::max(0.0, soonest);
}

std::size_t TaskScheduler::Count() {
    std::size_t n = 0;
    for (auto& t : g_tasks) n += Finished(*t) ? 0 : 1;
    return n;
}

void TaskScheduler::Clear() {
    for (auto& t : g_tasks) t->stopped = true;
    g_stepping = 0;
    Purge();
}
