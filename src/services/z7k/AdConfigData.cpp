/*
 * Turns the text of an ad configuration into an AdConfigData and answers the AdMob ids held in it.
 * Parse starts from a record of defaults and lets small readers overwrite the parts the JSON holds
 * in the expected shape, so a partial file is still a usable configuration. The readers may throw
 * on a wrong value, and Parse alone turns that into an empty result. The id getters share one draw
 * over the Android app records.
 */
#include "services/z7k/AdConfigData.h"

#include <nlohmann/json.hpp>

#include "services/z7k/JsonRead.h"

#include "platform/core/Random.h"

namespace com::Z7K::MobileThird {
namespace {
using nlohmann::json;

// Fills a list aside and moves it in at the end. A missing key or a non-array keeps the default
// order, while an empty array replaces it and leaves no network to try. Numbers are not checked
// against the enumeration: a 7 is stored as it is, and the show loops pass over it because they
// compare with the networks they serve.
template <typename E>
void ReadOrder(const json& j, const char* key, std::vector<E>& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    std::vector<E> order;
    for (const auto& v : *it) order.push_back(static_cast<E>(v.get<int>()));
    out = std::move(order);
}

// An array element that is not an object becomes a record of empty ids, which still takes part in
// the draw of Id.
KVRAdmobAppInfo ReadApp(const json& j) {
    KVRAdmobAppInfo a;
    if (!j.is_object()) return a;
    Read(j, "_appName", a._appName);
    Read(j, "_appId", a._appId);
    Read(j, "_bannerName", a._bannerName);
    Read(j, "_bannerId", a._bannerId);
    Read(j, "_interstitialName", a._interstitialName);
    Read(j, "_interstitialId", a._interstitialId);
    Read(j, "_interstitialVideoName", a._interstitialVideoName);
    Read(j, "_interstitialVideoId", a._interstitialVideoId);
    Read(j, "_rewardName", a._rewardName);
    Read(j, "_rewardId", a._rewardId);
    Read(j, "_nativeAdvancedName", a._nativeAdvancedName);
    Read(j, "_nativeAdvancedId", a._nativeAdvancedId);
    Read(j, "_nativeAdvancedVideoName", a._nativeAdvancedVideoName);
    Read(j, "_nativeAdvancedVideoId", a._nativeAdvancedVideoId);
    return a;
}

void ReadApps(const json& j, const char* key, std::vector<KVRAdmobAppInfo>& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    out.clear();
    for (const auto& a : *it) out.push_back(ReadApp(a));
}

void ReadOther(const json& j, const char* key, OtherNetworkConfig& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_object()) Read(*it, "enableAd", out.enableAd);
}
}  // namespace

// Each call draws anew, so with two or more records the app id and a unit id can come from
// different ones.
std::string AdmobConfigData::Id(std::string KVRAdmobAppInfo::*field) const {
    if (androidAppInfos.empty()) return "";
    // One record needs no draw: the game's seeded sequence stays as it was.
    const std::size_t i = androidAppInfos.size() == 1
                              ? 0
                              : static_cast<std::size_t>(Random::Range(0, static_cast<int>(androidAppInfos.size())));
    return androidAppInfos[i].*field;
}

std::string AdmobConfigData::GetAppId() const { return Id(&KVRAdmobAppInfo::_appId); }
std::string AdmobConfigData::GetBannerId() const { return Id(&KVRAdmobAppInfo::_bannerId); }
std::string AdmobConfigData::GetInterstitialId() const { return Id(&KVRAdmobAppInfo::_interstitialId); }
std::string AdmobConfigData::GetRewardId() const { return Id(&KVRAdmobAppInfo::_rewardId); }

// Writes error on failure only; a caller must test the result, not the text.
std::optional<AdConfigData> AdConfigData::Parse(const std::string& text, std::string* error) {
    try {
        json j = json::parse(text);
        if (!j.is_object()) {
            if (error) *error = "not a JSON object";
            return std::nullopt;
        }
        AdConfigData c;
        Read(j, "isEnableAds", c.isEnableAds);
        // Read as a plain number first, so that an out-of-range value such as 7 leaves Bottom in
        // place.
        int pos = static_cast<int>(c.adPosition);
        Read(j, "adPosition", pos);
        if (pos >= 0 && pos <= 6) c.adPosition = static_cast<EAdPosition>(pos);
        ReadOrder(j, "rewardAdOrder", c.rewardAdOrder);
        ReadOrder(j, "interstitialAdsOrder", c.interstitialAdsOrder);
        ReadOrder(j, "videoAdsOrder", c.videoAdsOrder);
        ReadOrder(j, "bannerAdsOrder", c.bannerAdsOrder);
        if (auto it = j.find("admobConfig"); it != j.end() && it->is_object()) {
            const json& a = *it;
            Read(a, "version", c.admobConfig.version);
            Read(a, "isEnableAd", c.admobConfig.isEnableAd);
            Read(a, "idDeviceTests", c.admobConfig.idDeviceTests);
            ReadApps(a, "androidAppInfos", c.admobConfig.androidAppInfos);
            ReadApps(a, "iosAppInfos", c.admobConfig.iosAppInfos);
        }
        ReadOther(j, "network1Config", c.network1Config);
        ReadOther(j, "network3Config", c.network3Config);
        ReadOther(j, "network4Config", c.network4Config);
        ReadOther(j, "network5Config", c.network5Config);
        ReadOther(j, "network6Config", c.network6Config);
        Read(j, "timesEventShowInterstitial", c.timesEventShowInterstitial);
        Read(j, "isShowBannerAd", c.isShowBannerAd);
        return c;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace com::Z7K::MobileThird
