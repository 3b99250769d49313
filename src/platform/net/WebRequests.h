#pragma once
#include <cstddef>
#include <memory>

class WebRequest;

// The shared transfer machinery behind WebRequest: the curl multi handle, its limits, and the pump.
class WebRequests {
public:
    static constexpr long kDefaultConnectTimeout = 10;     // seconds
    static constexpr long kDefaultStallTimeout = 15;       // seconds without a byte
    // Bodies held in memory are small documents; larger files say their own cap and go to disk.
    static constexpr std::size_t kDefaultBodyCap = 16u << 20;
    static constexpr long kDefaultDeadline = 60;  // seconds for a whole transfer
    static constexpr long kMaxRedirects = 5;

    // Registers the per-frame pump in the engine's completion phase (once; later calls do nothing).
    static void Init();
    // Advances every transfer without blocking and runs the callbacks of those that completed.
    static void Pump();
    // Blocks up to ms milliseconds until some transfer has socket activity. The game's pump uses it
    // only on the virtual clock (headless), where a frame has no real length of its own.
    static void WaitForActivity(int ms);
    static std::size_t ActiveCount();

    struct Limits {
        long connectTimeout, stallTimeout;  // seconds
        std::size_t bodyCap;
        long deadline;  // seconds
    };
    // Limits for requests started from now on.
    static void SetConnectTimeout(long seconds);
    static void SetStallTimeout(long seconds);
    static void SetBodyCap(std::size_t bytes);
    // Deadline of transfers that do not give their own.
    static void SetDeadline(long seconds);

    // Aborts every transfer, drops undelivered callbacks and restores the default limits (tests).
    static void Reset();

private:
    friend class WebRequest;
    static Limits CurrentLimits();
    static void Add(const std::shared_ptr<WebRequest>& req, void* easy);
    static void Remove(void* easy);
    static void Deliver(const std::shared_ptr<WebRequest>& req);
};
