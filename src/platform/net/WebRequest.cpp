/*
 * Carries one transfer from its curl setup to a final result. Get and Head create the object and
 * call Start, which configures an easy handle and hands it to WebRequests; curl's callbacks then
 * collect headers and body until Finish, FailStalled or Abort settles the request. What only a
 * running transfer needs sits in Transfer, so a null transfer_ means that nothing is running. The
 * result is done_ with error_, where an empty error means success. A temporary file belongs to the
 * request until the caller takes it, and failure deletes it.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/core/Files.h"

#include "platform/net/WebRequests.h"

struct WebRequest::Transfer {
    struct ListCleanup {
        void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    };
    // Declared before easy and so destroyed after it: curl keeps only a pointer to this list,
    // which must outlive the handle.
    std::unique_ptr<curl_slist, ListCleanup> headers;
    struct EasyCleanup {
        void operator()(CURL* c) const { curl_easy_cleanup(c); }
    };
    std::unique_ptr<CURL, EasyCleanup> easy;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // Moved on by headers as well as body bytes; starting it at started lets a server that never
    // answers count as stalled.
    std::chrono::steady_clock::time_point lastByte = started;
    // Seconds; zero switches the check off, for the deadline too.
    long stallTimeout = 0;
    long deadline = 0;
    struct FileClose {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, FileClose> file;  // where a saved body goes
    bool writeFailed = false;
    int writeErrno = 0;
};

namespace {
std::string CapText(std::size_t cap) {
    return "body larger than the limit of " + std::to_string(cap) + " bytes";
}

// Header lines arrive with their line end, so " text/html\r\n" becomes "text/html". A blank string
// becomes empty.
std::string Trim(std::string s) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s;
}
}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) { return Get(url, Options{}); }

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const Options& options) {
    // Two steps, because Start calls shared_from_this, which needs a shared_ptr to own the object
    // already.
    std::shared_ptr<WebRequest> r(new WebRequest(url, false));
    r->Start(options);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Head(const std::string& url) { return Head(url, Options{}); }

std::shared_ptr<WebRequest> WebRequest::Head(const std::string& url, const Options& options) {
    std::shared_ptr<WebRequest> r(new WebRequest(url, true));
    r->Start(options);
    return r;
}

WebRequest::WebRequest(std::string url, bool head) : url_(std::move(url)), head_(head) {}

WebRequest::~WebRequest() {
    // Closes the file before its name is removed.
    if (transfer_) transfer_->file.reset();
    DropSavedFile();
}

void WebRequest::DropSavedFile() {
    // TakeSavedFile empties the name, so a file the caller has taken is left alone.
    if (savedFile_.empty()) return;
    ::unlink(savedFile_.c_str());
    savedFile_.clear();
}

float WebRequest::downloadProgress() const {
    if (done_) return 1.f;
    if (contentLength_ <= 0) return 0.f;
    // A new status line can set the length back to -1 after the check above, so the division works
    // on one copy, checked again. With 50 of 200 bytes the result is 0.25.
    const long long length = contentLength_;
    if (length <= 0) return 0.f;
    return std::min(1.f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(length)));
}

void WebRequest::OnComplete(std::function<void(WebRequest&)> f) {
    if (!f) return;
    callbacks_.push_back(std::move(f));
    // A request that failed inside Start is already done when Get returns; this is how its
    // callback still gets delivered.
    if (done_) WebRequests::Deliver(shared_from_this());
}

void WebRequest::Abort() {
    // Cleared even when the request is done, so a callback still awaiting delivery does not run.
    callbacks_.clear();
    if (done_) return;
    auto self = shared_from_this();  // the active list may hold the last reference
    // WebRequests must let go of the handle before the reset below destroys it.
    if (transfer_) WebRequests::Remove(transfer_->easy.get());
    transfer_.reset();
    DropSavedFile();
    done_ = true;
    error_ = "aborted";
}

void WebRequest::Start(const Options& options) {
    WebRequests::Init();
    auto limits = WebRequests::CurrentLimits();
    // A zero in the options keeps the shared limit.
    if (options.bodyCap) limits.bodyCap = options.bodyCap;
    if (options.deadline > 0) limits.deadline = options.deadline;
    transfer_ = std::make_unique<Transfer>();
    if (!options.saveToFolder.empty() && !head_) {
        std::string error;
        savedFile_ = Files::CreateTemporary(options.saveToFolder, error);
        if (!savedFile_.empty()) transfer_->file.reset(std::fopen(savedFile_.c_str(), "wb"));
        // Reached when either the creation or the opening failed. The message is built before
        // DropSavedFile, which empties the name and may change errno.
        if (!transfer_->file) {
            done_ = true;
            saveFailed_ = true;
            error_ = error.empty() ? savedFile_ + ": " + std::strerror(errno) : error;
            transfer_.reset();
            DropSavedFile();
            return;
        }
    }
    CURL* c = curl_easy_init();
    // Owned at once, so the handle is freed on every way out.
    transfer_->easy.reset(c);
    if (!c) {
        done_ = true;
        error_ = "cannot start a transfer";
        transfer_.reset();
        return;
    }
    struct Cb {
        // Returning anything but len makes curl end the transfer with a write error. capError_ and
        // writeFailed record which cause it was, for Finish to report.
        static std::size_t Write(char* p, std::size_t size, std::size_t n, void* ud) {
            auto* self = static_cast<WebRequest*>(ud);
            std::size_t len = size * n;
            self->transfer_->lastByte = std::chrono::steady_clock::now();
            std::size_t cap = self->capLimit_;
            // Checked before storing: with a cap of 100 and 90 bytes received, a piece of 20 is
            // refused whole and the count stays at 90.
            if (self->received_ + len > cap) {
                self->capError_ = CapText(cap);
                return 0;  // makes curl stop with a write error
            }
            if (FILE* f = self->transfer_->file.get()) {
                if (std::fwrite(p, 1, len, f) != len) {
                    self->transfer_->writeFailed = true;
                    self->transfer_->writeErrno = errno;
                    return 0;
                }
            } else {
                self->body_.append(p, len);
            }
            self->received_ += len;
            return len;
        }
        static std::size_t Header(char* p, std::size_t size, std::size_t n, void* ud) {
            auto* self = static_cast<WebRequest*>(ud);
            std::size_t len = size * n;
            self->transfer_->lastByte = std::chrono::steady_clock::now();
            std::string line(p, len);
            // Each response of a redirect chain starts with its status line; keep only the last.
            if (line.rfind("HTTP/", 0) == 0) {
                self->headers_.clear();
                self->contentLength_ = -1;
                return len;
            }
            auto colon = line.find(':');
            // The blank line that ends the headers comes through here; it must still return len,
            // or curl would abort.
            if (colon == std::string::npos) return len;
            std::string name = Trim(line.substr(0, colon));
            std::string value = Trim(line.substr(colon + 1));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            if (name.empty()) return len;
            auto [it, fresh] = self->headers_.try_emplace(name, value);
            // Two headers with the values "a" and "b" end up as "a, b".
            if (!fresh) it->second += ", " + value;
            if (name == "content-length") {
                // An unreadable length stays -1, meaning unknown, and the exception must not
                // escape into curl's C code.
                long long v = -1;
                try {
                    v = std::stoll(value);
                } catch (...) {
                }
                self->contentLength_ = v;
            }
            return len;
        }
    };
    // Kept in the object because Write and Finish need it after Start has returned.
    capLimit_ = limits.bodyCap;
    transfer_->stallTimeout = limits.stallTimeout;
    // When set, curl's own limit is one second longer, so the exact check comes first: 10 here
    // gives 11 there.
    transfer_->deadline = limits.deadline;
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, options.remoteOnly ? "http,https" : "http,https,file");
    // A redirect cannot lead to a local file, even where the first address may be one.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, WebRequests::kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeout);
    // A transfer that receives no byte for this long is given up: exactly by CheckStall (curl's own
    // check averages over several seconds), with curl's as the backstop.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallTimeout);
    // A server dripping a byte now and then never stalls: the whole transfer has a deadline too,
    // checked exactly by the pump, with curl's as the backstop.
    if (limits.deadline > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.deadline + 1);
    // Stops curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "beatbounce/" BEATBOUNCE_VERSION);
    // The buffer lives in Transfer beside the handle, so both last equally long.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, transfer_->errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Cb::Write);
    // A raw pointer: the request must stay alive for as long as curl may call back.
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Cb::Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    if (options.method != "GET" || !options.body.empty() || !options.headers.empty() || !options.username.empty()) {
        // Replaces the protocol list set above, even when remoteOnly is false.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        if (options.method != "GET" && options.method != "HEAD")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, options.method.c_str());
        // POST and PUT send a body even when it is empty. curl would send these fields as a POST;
        // the custom method above makes it a PUT.
        if (!options.body.empty() || options.method == "POST" || options.method == "PUT") {
            // The size goes first, because the next call copies that many bytes; without it the
            // copy would end at the first zero byte. A copy is needed as options may not outlive
            // Start.
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
            curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, options.body.c_str());
        }
        curl_slist* list = nullptr;
        for (const auto& h : options.headers) list = curl_slist_append(list, h.c_str());
        // A small body must not wait for a "100 Continue" round trip.
        list = curl_slist_append(list, "Expect:");
        transfer_->headers.reset(list);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
        if (!options.username.empty()) {
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(c, CURLOPT_USERNAME, options.username.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, options.password.c_str());
            // Set later than the followRedirects choice, so it wins.
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        }
    }
    if (head_) {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // Refuses a declared Content-Length above the cap before any byte of the body.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.bodyCap));
    }
    // Comes last: from here on the callbacks may run, and they use the fields set above.
    WebRequests::Add(shared_from_this(), c);
}

bool WebRequest::Stalled() const {
    if (!transfer_) return false;
    auto now = std::chrono::steady_clock::now();
    // Counts from the start however recently a byte came, while the check below counts from the
    // last one. The steady clock keeps changes of the system time out of both.
    if (transfer_->deadline > 0 && now - transfer_->started >= std::chrono::seconds(transfer_->deadline)) return true;
    return transfer_->stallTimeout > 0 && now - transfer_->lastByte >= std::chrono::seconds(transfer_->stallTimeout);
}

// Needs a running transfer that Stalled has just reported. The limits are compared again to choose
// the message; when both have passed, the deadline is the one named.
void WebRequest::FailStalled() {
    WebRequests::Remove(transfer_->easy.get());
    auto now = std::chrono::steady_clock::now();
    if (transfer_->deadline > 0 && now - transfer_->started >= std::chrono::seconds(transfer_->deadline))
        error_ = "Timeout: the transfer took longer than " + std::to_string(transfer_->deadline) + " s";
    else
        error_ = "Timeout: nothing received for " + std::to_string(transfer_->stallTimeout) + " s";
    // Read before the reset below, which destroys the handle.
    curl_easy_getinfo(transfer_->easy.get(), CURLINFO_RESPONSE_CODE, &responseCode_);
    done_ = true;
    transfer_.reset();
    DropSavedFile();
}

void WebRequest::Finish(int code) {
    CURL* c = transfer_->easy.get();
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &responseCode_);
    const char* scheme = nullptr;
    curl_easy_getinfo(c, CURLINFO_SCHEME, &scheme);
    bool http = scheme && (std::string(scheme) == "HTTP" || std::string(scheme) == "HTTPS" ||
                           std::string(scheme) == "http" || std::string(scheme) == "https");
    // A saved body is whole only once it is on the disk.
    if (FILE* f = transfer_->file.get()) {
        // fflush hands the buffered bytes to the system and fsync waits for the disk; a full disk
        // may show only here.
        bool flushed = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
        if (!flushed && !transfer_->writeFailed) transfer_->writeErrno = errno;
        transfer_->writeFailed = transfer_->writeFailed || !flushed;
        if (transfer_->writeFailed && code == CURLE_OK) code = CURLE_WRITE_ERROR;
    }
    transfer_->file.reset();
    // Tested first, because curl's code would say no more than "write error".
    if (transfer_->writeFailed) {
        saveFailed_ = true;
        int err = transfer_->writeErrno;
        error_ = savedFile_ + ": " + std::strerror(err ? err : EIO);
    } else if (code != CURLE_OK) {
        // The cap shows in two ways: Write set capError_ while bytes arrived, or curl refused the
        // declared length and the text is still to be made.
        if (!capError_.empty() || code == CURLE_FILESIZE_EXCEEDED) {
            error_ = capError_.empty() ? CapText(capLimit_) : capError_;
            std::string().swap(body_);  // up to the cap's worth of memory nobody will read
        } else {
            error_ = curl_easy_strerror(static_cast<CURLcode>(code));
            if (transfer_->errbuf[0]) error_ += std::string(": ") + transfer_->errbuf;
        }
    } else if (http && (responseCode_ < 200 || responseCode_ > 299)) {
        // body_ is kept here: CouchDatabase reads the server's "reason" from it.
        error_ = "HTTP " + std::to_string(responseCode_);
    }
    if (!error_.empty()) DropSavedFile();
    done_ = true;
    // Last, since c and the error buffer die with it. The callbacks are not run here.
    transfer_.reset();
}
