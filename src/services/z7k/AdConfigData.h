#pragma once
#include <optional>
#include <string>
#include <vector>

// The ad networks the mediation layer knows, one enumeration per format with shared numbers.
// Only AdMob (our desktop ad kit) and the web-view cross-promotion ever serve here; the other
// numbers stand for networks without a kit here (named by their number), which never report ready.
namespace com::Z7K::MobileThird {

enum class ERewardedAdNetwork : int { None = 0, Network1 = 1, AdMob = 2, Network3 = 3, Network4 = 4, Network5 = 5, Network6 = 6 };
enum class EInterstitialAdNetwork : int { None = 0, Network1 = 1, AdMob = 2, Network3 = 3, Network4 = 4, Network5 = 5, WebView = 8 };
enum class EVideoAdNetwork : int { None = 0, Network1 = 1, AdMob = 2, Network5 = 5 };
enum class EBannerAdNetwork : int { None = 0, AdMob = 2, Network4 = 4, Network5 = 5, WebView = 8 };
enum class EAdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// One app's ad units as the configuration names them.
struct KVRAdmobAppInfo {
    std::string _appName, _appId, _bannerName, _bannerId, _interstitialName, _interstitialId,
        _interstitialVideoName, _interstitialVideoId, _rewardName, _rewardId, _nativeAdvancedName,
        _nativeAdvancedId, _nativeAdvancedVideoName, _nativeAdvancedVideoId;
};

struct AdmobConfigData {
    std::string version;
    bool isEnableAd = true;
    std::vector<std::string> idDeviceTests{"id01", "id02"};
    std::vector<KVRAdmobAppInfo> androidAppInfos;
    std::vector<KVRAdmobAppInfo> iosAppInfos;

    // Each draws one app record of androidAppInfos at random; empty without records.
    std::string GetAppId() const;
    std::string GetBannerId() const;
    std::string GetInterstitialId() const;
    std::string GetRewardId() const;

private:
    std::string Id(std::string KVRAdmobAppInfo::*field) const;
};

// A network without a kit here: only its switch is read.
struct OtherNetworkConfig {
    bool enableAd = false;
};

struct AdConfigData {
    bool isEnableAds = true;
    EAdPosition adPosition = EAdPosition::Bottom;
    std::vector<ERewardedAdNetwork> rewardAdOrder{ERewardedAdNetwork::Network5, ERewardedAdNetwork::AdMob,
                                                  ERewardedAdNetwork::Network6};
    std::vector<EInterstitialAdNetwork> interstitialAdsOrder{EInterstitialAdNetwork::AdMob,
                                                             EInterstitialAdNetwork::Network5};
    std::vector<EVideoAdNetwork> videoAdsOrder{EVideoAdNetwork::Network5};
    std::vector<EBannerAdNetwork> bannerAdsOrder{EBannerAdNetwork::AdMob, EBannerAdNetwork::Network5};
    AdmobConfigData admobConfig;
    OtherNetworkConfig network1Config, network3Config, network4Config, network5Config, network6Config;
    int timesEventShowInterstitial = 2;
    bool isShowBannerAd = false;

    // The configuration in a JSON text; members are named as the fields, a missing member keeps
    // its default. Nothing (and why in error) for text that is not a JSON object.
    static std::optional<AdConfigData> Parse(const std::string& text, std::string* error = nullptr);
};

}  // namespace com::Z7K::MobileThird
