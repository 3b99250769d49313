#pragma once
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A loopback HTTP server for tests: cpp-httplib on 127.0.0.1, port chosen by the system, serving in a
// background thread. Routes are set per test; the fault helpers make it misbehave the ways real
// servers do. Waiting handlers are released by the destructor, so a test never waits on them.
// A second, raw TCP listener answers with arbitrary bytes (or nothing) for what HTTP cannot express.
class FixtureServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path) const;

    // Any handler, for GET and HEAD.
    void Route(const std::string& path, Handler h);
    // A fixed answer.
    void Text(const std::string& path, const std::string& body, int status = 200,
              const std::string& contentType = "text/plain");
    // Answers after the given real time has passed.
    void Delayed(const std::string& path, const std::string& body, double seconds);
    // Declares the whole body, sends the first bytes, then sends nothing more until the server stops.
    void StallMidBody(const std::string& path, const std::string& body, std::size_t sendFirst);
    // Sends the body in pieces with a pause after each (for progress).
    void Drip(const std::string& path, const std::string& body, int pieces, double pauseSeconds);
    // Declares a Content-Length of `claimed` bytes and sends `body`, then closes.
    void HugeLength(const std::string& path, std::uint64_t claimed, const std::string& body);
    // Sends a body of `size` bytes without declaring its length (chunked).
    void Unsized(const std::string& path, std::size_t size);

    // Raw listener: nullopt closes each connection without a byte; otherwise writes the bytes, then closes.
    void SetRawReply(std::optional<std::string> bytes);
    std::string RawUrl(const std::string& path) const;

    int Hits(const std::string& path) const;

private:
    bool WaitStopped(double seconds);  // true when stopping
    void Count(const std::string& path);
    void RawLoop();

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;

    int rawFd_ = -1;
    int rawPort_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::thread rawThread_;
    std::optional<std::string> rawReply_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::map<std::string, int> hits_;
};
