/*
 * Gets configuration texts from the network or from the packaged assets and turns relative
 * references into full addresses. A failed request is logged and ends in the fallback, so the
 * caller's callback runs either way.
 */
#include "services/z7k/ConfigFetch.h"

#include <memory>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace com::Z7K::MobileThird {

// The strings are taken by value because the coroutine outlives the call that started it.
TimedTask ConfigFetch::Text(std::string url, std::string fallback, std::function<void(const std::string&, bool fallback)> done,
                            std::string who) {
    std::string text;
    if (!url.empty()) {
        WebRequest::Options small;  // configuration texts are a few kilobytes
        small.bodyCap = 1u << 20;
        std::shared_ptr<WebRequest> req = WebRequest::Get(url, small);
        WaitUntil finished{[req] { return req->isDone(); }};
        co_await finished;
        if (req->ok())
            text = req->text();
        else
            Log::Line(who + " ex:" + req->error());
    }
    // The flag stays false when both texts are empty; done then gets "".
    const bool usedFallback = text.empty() && !fallback.empty();
    if (text.empty()) text = fallback;
    done(text, usedFallback);
}

std::string ConfigFetch::Asset(const std::string& name) {
    return Files::ReadAll(Files::AssetPath(name)).value_or("");
}

std::string ConfigFetch::Resolve(const std::string& base, const std::string& ref) {
    if (ref.empty() || ref.find("://") != std::string::npos) return ref;
    auto slash = base.rfind('/');
    if (slash == std::string::npos || base.find("://") == std::string::npos) return ref;
    return base.substr(0, slash + 1) + ref;
}

}  // namespace com::Z7K::MobileThird
