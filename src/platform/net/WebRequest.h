#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One HTTP(S) or file:// request on libcurl's multi interface. Transfers advance and complete only
// in WebRequests::Pump(), which the engine runs once per frame in its completion phase, so every
// field changes and every OnComplete callback runs on the main thread. The transfer keeps itself
// alive until it is done: a caller may drop its pointer and still get the callback.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Head(const std::string& url);

    // Any method with a body, headers, HTTP basic credentials (kept out of every log line), a
    // deadline for the whole transfer and a body cap of its own. http and https only.
    struct Options {
        std::string method = "GET";
        std::string body;
        std::vector<std::string> headers;  // "Name: value"
        std::string username, password;
        long deadlineMs = 0;      // 0: only the shared connect and stall limits
        std::size_t bodyCap = 0;  // 0: the shared cap
    };
    static std::shared_ptr<WebRequest> Send(const std::string& url, Options options);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // 2xx for http(s); the file read for file://.
    bool ok() const { return done_ && error_.empty(); }
    // The last response's status (0 for file:// and before any answer).
    long responseCode() const { return responseCode_; }
    // Empty on success; otherwise why it failed ("HTTP 404", "Couldn't connect to server: ...").
    const std::string& error() const { return error_; }
    // The body received (also of an error page; empty when the body cap stopped the transfer).
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    // The last response's headers, names lower-cased (repeated headers joined with ", ").
    const std::map<std::string, std::string>& headers() const { return headers_; }
    // 0..1: received / Content-Length when known, 0 while unknown, 1 once done.
    float downloadProgress() const;
    std::size_t bytesReceived() const { return body_.size(); }

    // Runs f once when the request completes, from the pump (also when already done: next pump).
    void OnComplete(std::function<void(WebRequest&)> f);
    // Stops the transfer now: isDone() becomes true with error "aborted"; no callback runs.
    void Abort();

private:
    friend class WebRequests;
    struct Transfer;
    WebRequest(std::string url, bool head);
    WebRequest(std::string url, Options options);
    void Start();
    void Finish(int curlCode);
    bool Stalled() const;
    void FailStalled();

    std::string url_;
    bool head_ = false;
    std::unique_ptr<Options> options_;
    bool done_ = false;
    long responseCode_ = 0;
    std::string error_;
    std::string body_;
    std::map<std::string, std::string> headers_;
    long long contentLength_ = -1;
    std::size_t capLimit_ = 0;
    std::string capError_;  // set when the body cap stopped the transfer
    std::vector<std::function<void(WebRequest&)>> callbacks_;
    std::unique_ptr<Transfer> transfer_;
};
