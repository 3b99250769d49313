#include "platform/net/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/LoopHooks.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

// Transfers run on a thread of their own (curl_multi_poll, then perform, as soon as a socket is
// ready): a request goes out when it is started and its answer is read when it comes, whatever
// the frame is doing. Only the request's fields and callbacks stay on the main thread: a transfer
// that ends is handed back, and the pump (the frame's completion point, which the loop keeps open
// while it waits for the next frame) finishes it and runs its callbacks. The thread touches a
// request only while it is in its set; the main thread takes one out of it (Remove) before it
// touches its transfer.
namespace {
struct Ended {
    CURL* easy;
    CURLcode result;
    bool stalled;
};

struct State {
    CURLM* multi = nullptr;
    // Main thread: transfers started and not yet finished keep their request alive.
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> active;
    // Main thread: completed or already-done requests whose callbacks run at the next pump.
    std::vector<std::shared_ptr<WebRequest>> deliveries;
    WebRequests::Limits limits{WebRequests::kDefaultConnectTimeout, WebRequests::kDefaultStallTimeout,
                               WebRequests::kDefaultBodyCap, WebRequests::kDefaultDeadline};
    bool pumpRegistered = false;
    bool pumping = false;

    // Shared with the transfer thread, under `m`.
    std::mutex m;
    std::condition_variable changed;  // a transfer ended, or a removal was done
    std::vector<std::pair<CURL*, WebRequest*>> toAdd;
    std::vector<CURL*> toRemove;
    std::unordered_map<CURL*, WebRequest*> running;  // in the multi handle (the thread's)
    std::vector<Ended> ended;                          // taken out of it, for the main thread
    bool stop = false;
    std::thread worker;

    State() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~State() {
        if (worker.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m);
                stop = true;
            }
            curl_multi_wakeup(multi);
            worker.join();
        }
        for (auto& [easy, req] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        active.clear();
        deliveries.clear();
        curl_multi_cleanup(multi);
    }
    void Run();
};

State& S() {
    static State s;
    return s;
}

void State::Run() {
    std::vector<Ended> now;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (stop) return;
            bool removed = !toRemove.empty();
            for (CURL* easy : toRemove)
                if (running.erase(easy)) curl_multi_remove_handle(multi, easy);
            toRemove.clear();
            for (auto& [easy, req] : toAdd) {
                running[easy] = req;
                curl_multi_add_handle(multi, easy);
            }
            toAdd.clear();
            if (removed) changed.notify_all();
        }
        int left = 0;
        curl_multi_perform(multi, &left);
        now.clear();
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) now.push_back({msg->easy_handle, msg->data.result, false});
        {
            std::lock_guard<std::mutex> lock(m);
            // A deadline or a silence of its own: checked exactly here, curl's checks are the backstop.
            for (auto& [easy, req] : running)
                if (req->Stalled() && std::none_of(now.begin(), now.end(), [e = easy](const Ended& x) { return x.easy == e; }))
                    now.push_back({easy, CURLE_OK, true});
            for (const Ended& e : now) {
                curl_multi_remove_handle(multi, e.easy);
                running.erase(e.easy);
                ended.push_back(e);
            }
        }
        if (!now.empty()) {
            changed.notify_all();
            LoopHooks::NotifyDelivery();
        }
        // At least every tenth of a second for the stall checks.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
}
}  // namespace

void WebRequests::Init() {
    State& s = S();
    if (s.pumpRegistered) return;
    s.pumpRegistered = true;
    s.worker = std::thread([&s] { s.Run(); });
    LoopHooks::AddPump(LoopHooks::Phase::Completion, [] {
        // On the virtual clock a frame takes no real time, so a headless run would reach its
        // time limits long before any server could answer. While transfers are in flight the
        // virtual clock is held to at most real time: a frame waits up to its own length.
        if (Clock::IsVirtual()) WaitForActivity(std::max(1, 1000 / Clock::VirtualFps()));
        Pump();
    });
}

void WebRequests::Pump() {
    State& s = S();
    if (s.pumping) return;  // a callback that pumps again would reorder deliveries
    s.pumping = true;
    std::vector<Ended> ended;
    {
        std::lock_guard<std::mutex> lock(s.m);
        ended.swap(s.ended);
    }
    for (const Ended& e : ended) {
        auto it = s.active.find(e.easy);
        if (it == s.active.end()) continue;
        auto req = it->second;
        s.active.erase(it);
        if (e.stalled)
            req->FailStalled();
        else
            req->Finish(e.result);
        s.deliveries.push_back(std::move(req));
    }
    auto batch = std::move(s.deliveries);
    s.deliveries.clear();
    for (auto& req : batch) {
        auto callbacks = std::move(req->callbacks_);
        req->callbacks_.clear();
        for (auto& cb : callbacks) {
            try {
                cb(*req);
            } catch (const std::exception& e) {
                Log::Line(std::string("WebRequest.OnComplete ex:") + e.what());
            }
        }
    }
    s.pumping = false;
}

void WebRequests::WaitForActivity(int ms) {
    State& s = S();
    if (s.active.empty() || !s.deliveries.empty()) return;
    // On the virtual clock a local file arrives in the frame that asked for it, as it did when
    // transfers ran in the pump: a headless run takes the same course however loaded the machine.
    std::vector<CURL*> local;
    if (Clock::IsVirtual())
        for (auto& [easy, req] : s.active)
            if (req->url().rfind("file://", 0) == 0) local.push_back(easy);
    std::unique_lock<std::mutex> lock(s.m);
    if (!local.empty()) {
        auto arrived = [&s, &local] {
            return std::all_of(local.begin(), local.end(), [&s](CURL* e) {
                return std::any_of(s.ended.begin(), s.ended.end(), [e](const Ended& x) { return x.easy == e; });
            });
        };
        // The transfer's own deadline ends it; this bound only keeps a broken thread from hanging us.
        s.changed.wait_for(lock, std::chrono::seconds(kDefaultDeadline + 5), arrived);
    }
    s.changed.wait_for(lock, std::chrono::milliseconds(ms), [&s] { return !s.ended.empty(); });
}

// Finished requests still waiting for their callbacks are not counted.
std::size_t WebRequests::ActiveCount() { return S().active.size(); }

void WebRequests::SetConnectTimeout(long seconds) { S().limits.connectTimeout = seconds; }
void WebRequests::SetStallTimeout(long seconds) { S().limits.stallTimeout = seconds; }
void WebRequests::SetBodyCap(std::size_t bytes) { S().limits.bodyCap = bytes; }
void WebRequests::SetDeadline(long seconds) { S().limits.deadline = seconds; }

// Aborts from a copy of the list, since active may shrink meanwhile. The pump stays registered, so
// a later Init adds no second one.
void WebRequests::Reset() {
    State& s = S();
    std::vector<std::shared_ptr<WebRequest>> all;
    for (auto& [easy, req] : s.active) all.push_back(req);
    for (auto& req : all) req->Abort();
    s.deliveries.clear();
    s.limits = {kDefaultConnectTimeout, kDefaultStallTimeout, kDefaultBodyCap, kDefaultDeadline};
}

WebRequests::Limits WebRequests::CurrentLimits() { return S().limits; }

void WebRequests::Add(const std::shared_ptr<WebRequest>& req, void* easy) {
    State& s = S();
    auto* c = static_cast<CURL*>(easy);
    s.active[c] = req;
    {
        std::lock_guard<std::mutex> lock(s.m);
        s.toAdd.emplace_back(c, req.get());
    }
    curl_multi_wakeup(s.multi);  // out at once, not at the next frame
}

void WebRequests::Remove(void* easy) {
    State& s = S();
    auto* c = static_cast<CURL*>(easy);
    auto it = s.active.find(c);
    if (it == s.active.end()) return;
    std::unique_lock<std::mutex> lock(s.m);
    std::erase_if(s.toAdd, [c](auto& a) { return a.first == c; });
    std::erase_if(s.ended, [c](const Ended& e) { return e.easy == c; });
    if (s.running.count(c)) {
        s.toRemove.push_back(c);
        curl_multi_wakeup(s.multi);
        // Until the thread lets go of it: the caller frees the transfer next.
        s.changed.wait(lock, [&s, c] { return !s.running.count(c); });
    }
    lock.unlock();
    s.active.erase(c);
}

// A request already queued is not queued again.
void WebRequests::Deliver(const std::shared_ptr<WebRequest>& req) {
    State& s = S();
    for (auto& r : s.deliveries)
        if (r == req) return;
    s.deliveries.push_back(req);
}
