#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/net/WebRequests.h"

struct WebRequest::Transfer {
    struct EasyCleanup {
        void operator()(CURL* c) const { curl_easy_cleanup(c); }
    };
    std::unique_ptr<CURL, EasyCleanup> easy;
    struct ListCleanup {
        void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    };
    std::unique_ptr<curl_slist, ListCleanup> headers;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::chrono::steady_clock::time_point lastByte = std::chrono::steady_clock::now();
    long stallTimeout = 0;
};

namespace {
std::string CapText(std::size_t cap) {
    return "body larger than the limit of " + std::to_string(cap) + " bytes";
}

std::string Trim(std::string s) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s;
}
}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    std::shared_ptr<WebRequest> r(new WebRequest(url, false));
    r->Start();
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Head(const std::string& url) {
    std::shared_ptr<WebRequest> r(new WebRequest(url, true));
    r->Start();
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Send(const std::string& url, Options options) {
    std::shared_ptr<WebRequest> r(new WebRequest(url, std::move(options)));
    r->Start();
    return r;
}

WebRequest::WebRequest(std::string url, bool head) : url_(std::move(url)), head_(head) {}

WebRequest::WebRequest(std::string url, Options options)
    : url_(std::move(url)), head_(options.method == "HEAD"), options_(std::make_unique<Options>(std::move(options))) {}

WebRequest::~WebRequest() = default;

float WebRequest::downloadProgress() const {
    if (done_) return 1.f;
    if (contentLength_ <= 0) return 0.f;
    return std::min(1.f, static_cast<float>(static_cast<double>(body_.size()) / static_cast<double>(contentLength_)));
}

void WebRequest::OnComplete(std::function<void(WebRequest&)> f) {
    if (!f) return;
    callbacks_.push_back(std::move(f));
    if (done_) WebRequests::Deliver(shared_from_this());
}

void WebRequest::Abort() {
    callbacks_.clear();
    if (done_) return;
    auto self = shared_from_this();  // the active list may hold the last reference
    if (transfer_) WebRequests::Remove(transfer_->easy.get());
    transfer_.reset();
    done_ = true;
    error_ = "aborted";
}

void WebRequest::Start() {
    WebRequests::Init();
    auto limits = WebRequests::CurrentLimits();
    transfer_ = std::make_unique<Transfer>();
    CURL* c = curl_easy_init();
    transfer_->easy.reset(c);
    if (!c) {
        done_ = true;
        error_ = "cannot start a transfer";
        transfer_.reset();
        return;
    }
    struct Cb {
        static std::size_t Write(char* p, std::size_t size, std::size_t n, void* ud) {
            auto* self = static_cast<WebRequest*>(ud);
            std::size_t len = size * n;
            self->transfer_->lastByte = std::chrono::steady_clock::now();
            std::size_t cap = self->capLimit_;
            if (self->body_.size() + len > cap) {
                self->capError_ = CapText(cap);
                return 0;  // makes curl stop with a write error
            }
            self->body_.append(p, len);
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
            if (colon == std::string::npos) return len;
            std::string name = Trim(line.substr(0, colon));
            std::string value = Trim(line.substr(colon + 1));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            if (name.empty()) return len;
            auto [it, fresh] = self->headers_.try_emplace(name, value);
            if (!fresh) it->second += ", " + value;
            if (name == "content-length") {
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
    if (options_ && options_->bodyCap > 0) limits.bodyCap = options_->bodyCap;
    capLimit_ = limits.bodyCap;
    transfer_->stallTimeout = limits.stallTimeout;
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, WebRequests::kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeout);
    // A transfer that receives no byte for this long is given up: exactly by CheckStall (curl's own
    // check averages over several seconds), with curl's as the backstop.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallTimeout);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "beatbounce/" BEATBOUNCE_VERSION);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, transfer_->errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Cb::Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Cb::Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    if (options_) {
        const Options& o = *options_;
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        if (o.method != "GET" && o.method != "HEAD") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, o.method.c_str());
        if (!o.body.empty() || o.method == "POST" || o.method == "PUT") {
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, o.body.data());  // options_ outlives the transfer
        }
        curl_slist* list = nullptr;
        for (const auto& h : o.headers) list = curl_slist_append(list, h.c_str());
        // A body of a few KB must not wait for a "100 Continue" round trip.
        list = curl_slist_append(list, "Expect:");
        transfer_->headers.reset(list);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
        if (!o.username.empty()) {
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(c, CURLOPT_USERNAME, o.username.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, o.password.c_str());
            // Credentials are never sent along a redirect to another host.
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        }
        if (o.deadlineMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, o.deadlineMs);
    }
    if (head_) {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // Refuses a declared Content-Length above the cap before any byte of the body.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.bodyCap));
    }
    WebRequests::Add(shared_from_this(), c);
}

bool WebRequest::Stalled() const {
    if (!transfer_ || transfer_->stallTimeout <= 0) return false;
    return std::chrono::steady_clock::now() - transfer_->lastByte >= std::chrono::seconds(transfer_->stallTimeout);
}

void WebRequest::FailStalled() {
    WebRequests::Remove(transfer_->easy.get());
    error_ = "Timeout: nothing received for " + std::to_string(transfer_->stallTimeout) + " s";
    curl_easy_getinfo(transfer_->easy.get(), CURLINFO_RESPONSE_CODE, &responseCode_);
    done_ = true;
    transfer_.reset();
}

void WebRequest::Finish(int code) {
    CURL* c = transfer_->easy.get();
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &responseCode_);
    const char* scheme = nullptr;
    curl_easy_getinfo(c, CURLINFO_SCHEME, &scheme);
    bool http = scheme && (std::string(scheme) == "HTTP" || std::string(scheme) == "HTTPS" ||
                           std::string(scheme) == "http" || std::string(scheme) == "https");
    if (code != CURLE_OK) {
        if (!capError_.empty() || code == CURLE_FILESIZE_EXCEEDED) {
            error_ = capError_.empty() ? CapText(capLimit_) : capError_;
            std::string().swap(body_);  // up to the cap's worth of memory nobody will read
        } else {
            error_ = curl_easy_strerror(static_cast<CURLcode>(code));
            if (transfer_->errbuf[0]) error_ += std::string(": ") + transfer_->errbuf;
        }
    } else if (http && (responseCode_ < 200 || responseCode_ > 299)) {
        error_ = "HTTP " + std::to_string(responseCode_);
    }
    done_ = true;
    transfer_.reset();
}
