/*
 * Turns configuration text into a record: the text is parsed as JSON, the root must be an object,
 * and the named members are then read over a record that starts at its in-class defaults.
 */
#include "services/z7k/Z7KConfigData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "services/z7k/JsonRead.h"

namespace com::Z7K::MobileThird {

Z7KConfigData Z7KConfigData::Parse(const std::string& text) {
    // Malformed or empty text throws here with a type derived from std::exception, so a caller's
    // single catch covers this and the check below.
    nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the configuration is not a JSON object");
    Z7KConfigData c;
    Read(j, "IsDebug", c.IsDebug);
    Read(j, "TargetFrameRate", c.TargetFrameRate);
    Read(j, "IsShowTextVersion", c.IsShowTextVersion);
    Read(j, "IsNeverSleep", c.IsNeverSleep);
    Read(j, "idOrNameApp", c.idOrNameApp);
    Read(j, "urlAssetBundle", c.urlAssetBundle);
    Read(j, "urlConfigAds", c.urlConfigAds);
    Read(j, "urlConfigWebView", c.urlConfigWebView);
    Read(j, "urlSocial", c.urlSocial);
    Read(j, "urlConfigSms", c.urlConfigSms);
    return c;
}

}  // namespace com::Z7K::MobileThird
