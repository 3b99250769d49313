#pragma once
#include <optional>
#include <string>

namespace com::Z7K::MobileThird {

// The framework's configuration record.
struct Z7KConfigData {
    bool IsDebug = false;
    int TargetFrameRate = 60;
    bool IsShowTextVersion = false;
    bool IsNeverSleep = true;
    std::string idOrNameApp;
    std::string urlAssetBundle;
    std::string urlConfigAds;
    std::string urlConfigWebView;
    std::string urlSocial;
    std::string urlConfigSms;

    // Members named as the fields; a missing member keeps its default. Throws on text that is
    // not a JSON object (the caller decides what a bad record means).
    static Z7KConfigData Parse(const std::string& text);
};

}  // namespace com::Z7K::MobileThird
