// The framework, ad, cross-promotion (web view) and social configurations, as served or packaged.
// The first byte picks the reader, the rest is the document.
#include <cstdint>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "services/SocialManager.h"
#include "services/z7k/AdConfigData.h"
#include "services/z7k/WebViewData.h"
#include "services/z7k/Z7KConfigData.h"

using namespace com::Z7K::MobileThird;

// Hands one document to one of five readers, chosen by the first byte, then calls the getters and
// the link builder on what was parsed, so that odd values are used and not only read. Two readers
// are wrapped in a catch, where a std::exception counts as a refused document; the other three are
// given error to fill. No result is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    // An empty input has no byte to choose by, and size - 1 would wrap round to a huge length.
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    // The remainder runs from 0 to 4, so default is exactly 4: byte 7 gives 2, the web view, and
    // byte 9 gives 4, the social settings.
    switch (data[0] % 5) {
        case 0:
            try {
                auto c = Z7KConfigData::Parse(text);
                (void)c;
            } catch (const std::exception&) {
            }
            break;
        case 1:
            if (auto c = AdConfigData::Parse(text, &error)) {
                c->admobConfig.GetAppId();
                c->admobConfig.GetBannerId();
                c->admobConfig.GetInterstitialId();
                c->admobConfig.GetRewardId();
            }
            break;
        case 2: {
            WebViewConfigData c;
            if (WebViewConfigData::Parse(text, c, &error)) {
                WebViewRequestData r;
                r.useRequestData = true;
                r.webViewConfigData = c;
                r.CreateRequestLink();
            }
            break;
        }
        case 3:
            for (const auto& row : WebViewRowData::ParseList(text, &error)) (void)row.usable();
            break;
        default:
            try {
                auto s = Z7KSocialSettingInfo::Parse(text);
                s.GetUrlGameOnStore();
                s.GetUrlDeveloperOnStore();
            } catch (const std::exception&) {
            }
            break;
    }
    return 0;
}
