#pragma once
#include <chrono>
#include <memory>

#include "platform/net/WebRequest.h"
#include "platform/net/WebRequests.h"

// Pumps until the request is done, waiting on socket activity in between (no fixed sleeps).
// The real-time limit only guards against a hung test.
inline bool PumpUntilDone(const std::shared_ptr<WebRequest>& req, double limitSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!req->isDone() && std::chrono::steady_clock::now() < end) {
        WebRequests::Pump();
        if (!req->isDone()) WebRequests::WaitForActivity(50);
    }
    WebRequests::Pump();  // deliver callbacks queued by the last step
    return req->isDone();
}

// Pumps until the condition holds (same waiting as above).
template <typename Pred>
bool PumpUntil(Pred&& done, double limitSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        WebRequests::Pump();
        if (!done()) WebRequests::WaitForActivity(50);
    }
    return done();
}
