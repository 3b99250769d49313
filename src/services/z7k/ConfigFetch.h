#pragma once
#include <functional>
#include <string>

#include "platform/scene/TimedTask.h"

namespace com::Z7K::MobileThird {

// Fetching a configuration text: a GET of the address (none when it is empty); on failure or
// an empty body the fallback text; the result goes to done, told whether it is the fallback. Run
// as a task of the asking object.
class ConfigFetch {
public:
    static TimedTask Text(std::string url, std::string fallback, std::function<void(const std::string&, bool fallback)> done,
                          std::string who);
    // A packaged text under the assets folder ("" when missing).
    static std::string Asset(const std::string& name);
    // An address given relative to the document it came from ("adconfig.json" next to
    // "http://host/z7kconfig.json"); absolute addresses and "" stay as they are.
    static std::string Resolve(const std::string& base, const std::string& ref);
};

}  // namespace com::Z7K::MobileThird
