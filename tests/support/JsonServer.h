#pragma once
#include <httplib.h>

#include <string>
#include <thread>

// A loopback web server answering every GET with one fixed JSON body, on a port the system picks.
class JsonServer {
public:
    explicit JsonServer(std::string body) : body_(std::move(body)) {
        server_.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");  // listening from here on
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~JsonServer() { Stop(); }
    JsonServer(const JsonServer&) = delete;
    JsonServer& operator=(const JsonServer&) = delete;

    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/remote.json"; }

private:
    std::string body_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// An address where nothing listens: a port the system handed out and took back.
inline std::string DeadUrl() {
    int port;
    {
        httplib::Server s;
        port = s.bind_to_any_port("127.0.0.1");
    }
    return "http://127.0.0.1:" + std::to_string(port) + "/remote.json";
}
