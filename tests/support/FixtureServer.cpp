/*
 * Serves canned and deliberately faulty answers from two loopback listeners, each with its own
 * background thread. The route helpers all register through Route, which counts the hit and then
 * runs the handler on the httplib side; the raw side writes whatever bytes were set last. mutex_
 * guards the stop flag, the hit counts and the raw reply, which test and server threads share.
 * Handlers that pause do so in WaitStopped, so the destructor can wake them before it joins the
 * threads.
 */
#include "support/FixtureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

FixtureServer::FixtureServer() {
    // One request per connection: a kept-alive idle connection would hold up the shutdown.
    server_.set_keep_alive_max_count(1);
    // Binding before the thread starts means the port is known as soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) std::abort();
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that is running: wait for the loop to start.
    while (!server_.is_running()) std::this_thread::yield();

    // The raw loop polls without a timeout, so it needs a descriptor that the destructor can make
    // readable to wake it.
    if (pipe(stopPipe_) != 0) std::abort();
    rawFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Port 0 lets the system choose, and getsockname reads the choice back. The socket already
    // listens before its thread runs, so an early client waits in the backlog.
    if (rawFd_ < 0 || bind(rawFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(rawFd_, 16) != 0 || getsockname(rawFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        std::abort();
    rawPort_ = ntohs(addr.sin_port);
    rawThread_ = std::thread([this] { RawLoop(); });
}

FixtureServer::~FixtureServer() {
    {
        // The flag changes under the mutex so that a handler between testing it and going to sleep
        // can't miss the wake-up. This comes before stop and join, since the join would otherwise
        // sit through the handlers' remaining pauses.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
    char b = 1;
    (void)!write(stopPipe_[1], &b, 1);
    if (rawThread_.joinable()) rawThread_.join();
    // Closed only after the join, because the raw loop uses these descriptors until it returns.
    close(rawFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string FixtureServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string FixtureServer::RawUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(rawPort_) + path;
}

bool FixtureServer::WaitStopped(double seconds) {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, so Count and Hits still work meanwhile. On a timeout the result
    // is the flag's current value, normally false.
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

void FixtureServer::Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++hits_[path];
}

int FixtureServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void FixtureServer::Route(const std::string& path, Handler h) {
    auto wrapped = [this, path, h](const httplib::Request& req, httplib::Response& res) {
        // Counted before the handler runs, so a test can see the hit while the answer is still
        // held back. The key is the registered path, not the one in the request.
        Count(path);
        h(req, res);
    };
    server_.Get(path, wrapped);  // httplib answers HEAD through the GET route
}

void FixtureServer::Text(const std::string& path, const std::string& body, int status,
                         const std::string& contentType) {
    Route(path, [=](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, contentType.c_str());
    });
}

void FixtureServer::Delayed(const std::string& path, const std::string& body, double seconds) {
    // Captures by value because the handler runs on a server thread long after the caller's
    // arguments are gone.
    Route(path, [=, this](const httplib::Request&, httplib::Response& res) {
        WaitStopped(seconds);
        res.set_content(body, "text/plain");
    });
}

void FixtureServer::StallMidBody(const std::string& path, const std::string& body, std::size_t sendFirst) {
    Route(path, [=, this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [=, this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // offset is the number of body bytes already sent. With
                                     // sendFirst 30 and a body of 100, the call at 0 sends 30
                                     // bytes and the call at 30 waits.
                                     if (offset < sendFirst) {
                                         sink.write(body.data() + offset, sendFirst - offset);
                                         return true;
                                     }
                                     WaitStopped(60);
                                     // Returning false gives up the transfer, so the client never
                                     // receives the declared length.
                                     return false;
                                 });
    });
}

void FixtureServer::Drip(const std::string& path, const std::string& body, int pieces, double pauseSeconds) {
    // Rounds up so that the pieces cover the whole body: 10 bytes in 3 pieces gives 4, 4 and 2.
    // pieces must be above zero.
    std::size_t piece = (body.size() + pieces - 1) / pieces;
    Route(path, [=, this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [=, this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     std::size_t n = std::min(piece, body.size() - offset);
                                     sink.write(body.data() + offset, n);
                                     // No pause follows the last piece, and a stopping server ends
                                     // the transfer early.
                                     if (offset + n < body.size() && WaitStopped(pauseSeconds)) return false;
                                     return true;
                                 });
    });
}

void FixtureServer::HugeLength(const std::string& path, std::uint64_t claimed, const std::string& body) {
    Route(path, [=](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(static_cast<std::size_t>(claimed), "application/octet-stream",
                                 [=](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // The body goes out whole on the first call; the next call,
                                     // or the first when the body is empty, returns false and
                                     // breaks off short of the claimed length.
                                     if (offset == 0 && !body.empty()) {
                                         sink.write(body.data(), body.size());
                                         return true;
                                     }
                                     return false;
                                 });
    });
}

void FixtureServer::Unsized(const std::string& path, std::size_t size) {
    Route(path, [=](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [=](std::size_t offset, httplib::DataSink& sink) {
                                             if (offset >= size) {
                                                 sink.done();
                                                 return true;
                                             }
                                             // Chunks hold at most 64 KiB, so a size of 150000
                                             // goes out as 65536, 65536 and 18928 bytes before
                                             // done ends the body.
                                             std::string chunk(std::min<std::size_t>(64 * 1024, size - offset), 'u');
                                             sink.write(chunk.data(), chunk.size());
                                             return true;
                                         });
    });
}

void FixtureServer::SetRawReply(std::optional<std::string> bytes) {
    std::lock_guard lock(mutex_);
    rawReply_ = std::move(bytes);
}

void FixtureServer::RawLoop() {
    for (;;) {
        pollfd fds[2] = {{rawFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        // Looked at before the listener, so a stop wins over a connection that arrives at the same
        // time.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int conn = accept(rawFd_, nullptr, nullptr);
        if (conn < 0) continue;
        std::optional<std::string> reply;
        {
            std::lock_guard lock(mutex_);
            // Copied under the lock so that the slow socket work below runs without it, and
            // SetRawReply never waits for a client.
            reply = rawReply_;
        }
        // Read what the client sent so the close is a clean end of the answer, not a reset.
        pollfd in{conn, POLLIN, 0};
        char buf[4096];
        // Waits at most one second for the request, so a silent client can't hold the loop, which
        // serves one connection at a time.
        if (poll(&in, 1, 1000) > 0) (void)!read(conn, buf, sizeof buf);
        if (reply) (void)!write(conn, reply->data(), reply->size());
        shutdown(conn, SHUT_RDWR);
        close(conn);
    }
}
