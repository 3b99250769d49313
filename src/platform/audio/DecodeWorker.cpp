#include "platform/audio/DecodeWorker.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/LoopHooks.h"
#include "platform/core/Time.h"

namespace {

struct Entry {
    DecodeWorker::Job job;
    DecodeWorker::Done done;
    std::int64_t frame = 0;  // frame that asked
    bool finished = false;   // guarded by g_mutex
};

std::mutex g_mutex;
std::condition_variable g_wake;      // worker: new job or stop
std::condition_variable g_finished;  // main thread: a job finished
std::deque<std::shared_ptr<Entry>> g_queue;
std::list<std::shared_ptr<Entry>> g_pending;  // main-thread side, in submission order
bool g_stop = false;
std::thread g_thread;
LoopHooks::PumpId g_pump = 0;

void StopThread() {
    {
        std::lock_guard lock(g_mutex);
        g_stop = true;
        g_queue.clear();
    }
    g_wake.notify_all();
    if (g_thread.joinable()) g_thread.join();
}

// A process that ends without Shutdown still joins the thread (after a running job).
struct JoinAtExit {
    ~JoinAtExit() { StopThread(); }
} g_joinAtExit;

void WorkerLoop() {
    for (;;) {
        std::shared_ptr<Entry> e;
        {
            std::unique_lock lock(g_mutex);
            g_wake.wait(lock, [] { return g_stop || !g_queue.empty(); });
            if (g_stop) return;
            e = g_queue.front();
            g_queue.pop_front();
        }
        if (e->job) e->job();
        {
            std::lock_guard lock(g_mutex);
            e->finished = true;
            // Let go before the main thread can see it finished, so the entry (and the completion's
            // captures, which belong to the main thread) is always destroyed there.
            e.reset();
        }
        g_finished.notify_all();
    }
}

void CompletionPump() {
    const bool waitForWork = Clock::IsVirtual();
    for (auto it = g_pending.begin(); it != g_pending.end();) {
        auto e = *it;
        if (e->frame >= Time::frameCount) {
            ++it;
            continue;
        }
        {
            std::unique_lock lock(g_mutex);
            if (waitForWork) g_finished.wait(lock, [&] { return e->finished; });
            if (!e->finished) {
                ++it;
                continue;
            }
        }
        it = g_pending.erase(it);
        if (e->done) e->done();
    }
    if (g_pending.empty() && g_pump) {
        LoopHooks::RemovePump(g_pump);
        g_pump = 0;
    }
}

}  // namespace

void DecodeWorker::Submit(Job job, Done done) {
    auto e = std::make_shared<Entry>();
    e->job = std::move(job);
    e->done = std::move(done);
    e->frame = Time::frameCount;
    {
        std::lock_guard lock(g_mutex);
        g_stop = false;
        if (!g_thread.joinable()) g_thread = std::thread(WorkerLoop);
        g_queue.push_back(e);
    }
    g_wake.notify_one();
    g_pending.push_back(e);
    if (!g_pump) g_pump = LoopHooks::AddPump(LoopHooks::Phase::Completion, CompletionPump);
}

std::size_t DecodeWorker::Pending() { return g_pending.size(); }

void DecodeWorker::Shutdown() {
    StopThread();
    g_pending.clear();
    if (g_pump) {
        LoopHooks::RemovePump(g_pump);
        g_pump = 0;
    }
}
