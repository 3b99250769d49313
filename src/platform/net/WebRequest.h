#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One HTTP(S) or file:// request on libcurl's multi interface. Transfers advance on the transfer
// thread as their sockets are ready and complete in WebRequests::Pump(), which the engine runs at
// its completion point (also while it waits for the next frame), so every field a caller reads
// after completion and every OnComplete callback is the main thread's. The transfer keeps itself
// alive until it is done: a caller may drop its pointer and still get the callback.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    // What a caller knows about the file it fetches. Zero values take the shared defaults.
    struct Options {
        std::size_t bodyCap = 0;  // largest body accepted, enforced while it arrives
        long deadline = 0;        // seconds for the whole transfer, however slowly bytes come
        // Write the body to a temporary file in this folder instead of memory (large files).
        std::string saveToFolder;
        // Follow http and https only: for addresses that come from outside input.
        bool remoteOnly = false;
        // False: a redirect is the answer (its 3xx status), never followed. For requests whose
        // body or headers must reach only the address asked (the cloud database's).
        bool followRedirects = true;
        // Another method with a body and headers ("Name: value"), and HTTP basic credentials that
        // never reach a log line nor follow a redirect. Any of these makes the request http/https only.
        std::string method = "GET";
        std::string body;
        std::vector<std::string> headers;
        std::string username, password;
    };

    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Get(const std::string& url, const Options& options);
    static std::shared_ptr<WebRequest> Head(const std::string& url);
    static std::shared_ptr<WebRequest> Head(const std::string& url, const Options& options);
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
    // The body received (also of an error page; empty when the body cap stopped the transfer, or
    // when it went to a file).
    const std::string& text() const { return body_; }
    // With saveToFolder: the temporary file holding the whole body once ok(). The caller takes it
    // (renames it into place); a file not taken is removed with the request.
    const std::string& savedFile() const { return savedFile_; }
    void TakeSavedFile() { savedFile_.clear(); }
    // The transfer failed because the body could not be written to its file (full disk, no
    // permission), not because of the server.
    bool saveFailed() const { return saveFailed_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    // The last response's headers, names lower-cased (repeated headers joined with ", ").
    const std::map<std::string, std::string>& headers() const { return headers_; }
    // 0..1: received / Content-Length when known, 0 while unknown, 1 once done.
    float downloadProgress() const;
    std::size_t bytesReceived() const { return received_; }

    // Runs f once when the request completes, from the pump (also when already done: next pump).
    void OnComplete(std::function<void(WebRequest&)> f);
    // Stops the transfer now: isDone() becomes true with error "aborted"; no callback runs.
    void Abort();
    // Past its deadline, or silent for its stall time (the transfer thread asks while it runs).
    bool Stalled() const;

private:
    friend class WebRequests;
    struct Transfer;
    WebRequest(std::string url, bool head);
    void Start(const Options& options);
    void Finish(int curlCode);
    void FailStalled();
    void DropSavedFile();

    std::string url_;
    bool head_ = false;
    bool done_ = false;
    long responseCode_ = 0;
    std::string error_;
    std::string body_;
    // Written by the transfer thread while the main thread may read the progress.
    std::atomic<std::size_t> received_{0};
    std::string savedFile_;  // the temporary file of a body saved to disk
    bool saveFailed_ = false;
    std::map<std::string, std::string> headers_;
    std::atomic<long long> contentLength_{-1};
    std::size_t capLimit_ = 0;
    std::string capError_;  // set when the body cap stopped the transfer
    std::vector<std::function<void(WebRequest&)>> callbacks_;
    std::unique_ptr<Transfer> transfer_;
};
