#include "platform/net/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/LoopHooks.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace {
struct State {
    CURLM* multi = nullptr;
    // Transfers in flight keep their request alive until they complete.
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> active;
    // Completed or already-done requests whose callbacks run at the next pump.
    std::vector<std::shared_ptr<WebRequest>> deliveries;
    WebRequests::Limits limits{WebRequests::kDefaultConnectTimeout, WebRequests::kDefaultStallTimeout,
                               WebRequests::kDefaultBodyCap, WebRequests::kDefaultDeadline};
    bool pumpRegistered = false;
    bool pumping = false;

    State() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~State() {
        for (auto& [easy, req] : active) curl_multi_remove_handle(multi, easy);
        active.clear();
        deliveries.clear();
        curl_multi_cleanup(multi);
    }
};

State& S() {
    static State s;
    return s;
}
}  // namespace

void WebRequests::Init() {
    State& s = S();
    if (s.pumpRegistered) return;
    s.pumpRegistered = true;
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
    if (!s.active.empty()) {
        int running = 0;
        curl_multi_perform(s.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = s.active.find(msg->easy_handle);
            if (it == s.active.end()) continue;
            auto req = it->second;
            CURLcode result = msg->data.result;  // msg is invalid after the handle is removed
            curl_multi_remove_handle(s.multi, msg->easy_handle);
            s.active.erase(it);
            req->Finish(result);
            s.deliveries.push_back(std::move(req));
        }
        std::vector<std::shared_ptr<WebRequest>> stalled;
        for (auto& [easy, req] : s.active)
            if (req->Stalled()) stalled.push_back(req);
        for (auto& req : stalled) {
            req->FailStalled();
            s.deliveries.push_back(req);
        }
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
    curl_multi_poll(s.multi, nullptr, 0, ms, nullptr);
}

std::size_t WebRequests::ActiveCount() { return S().active.size(); }

void WebRequests::SetConnectTimeout(long seconds) { S().limits.connectTimeout = seconds; }
void WebRequests::SetStallTimeout(long seconds) { S().limits.stallTimeout = seconds; }
void WebRequests::SetBodyCap(std::size_t bytes) { S().limits.bodyCap = bytes; }
void WebRequests::SetDeadline(long seconds) { S().limits.deadline = seconds; }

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
    s.active[static_cast<CURL*>(easy)] = req;
    curl_multi_add_handle(s.multi, static_cast<CURL*>(easy));
}

void WebRequests::Remove(void* easy) {
    State& s = S();
    auto it = s.active.find(static_cast<CURL*>(easy));
    if (it == s.active.end()) return;
    curl_multi_remove_handle(s.multi, it->first);
    s.active.erase(it);
}

void WebRequests::Deliver(const std::shared_ptr<WebRequest>& req) {
    State& s = S();
    for (auto& r : s.deliveries)
        if (r == req) return;
    s.deliveries.push_back(req);
}
