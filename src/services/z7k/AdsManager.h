#pragma once
#include <functional>
#include <memory>
#include <string>

#include "common/SingleInstance.h"
#include "platform/ads/AdKit.h"
#include "platform/core/Signal.h"
#include "services/z7k/AdConfigData.h"
#include "services/z7k/AdEvent.h"
#include "services/z7k/Z7KConfigData.h"

class BannerView;
class InterstitialAd;
class RewardedAd;

namespace com::Z7K::MobileThird {

class WebViewAds;

// The ad mediation layer: for each format it walks the configured order of networks and uses
// the first that can serve. Two sources are live: "AdMob" (our desktop ad kit in the engine
// layer) and the web-view cross-promotion (WebViewAds). It starts when the framework
// configuration is announced, loads the ad configuration (with a packaged fallback), and raises
// the static events below. Every network call is guarded: the game never sees an error.
class AdsManager : public SingleInstance<AdsManager> {
public:
    static inline AdEvent<ERewardedAdNetwork> OnRewardedAdCompleted, OnRewardedAdSkipped, OnRewardedAdFailed;
    static inline AdEvent<EInterstitialAdNetwork> OnInterstitialAdClosed, OnInterstitialAdFailed;
    static inline AdEvent<EVideoAdNetwork> OnVideodAdCompleted, OnVideodAdFailed;

    AdConfigData adConfigData;
    int countEventShowInterstitial = 0;
    int countCheckBannerAds = 0;
    bool isOnline = true;
    std::string urlFileDataSetting;
    std::string urlWebViewConfig;
    std::string fileAdConfigDefault;  // packaged texts
    std::string webViewConfigAsset;
    std::string textWebViewDataDefault;

    // The device's language as the language table names it (tests replace it).
    static inline std::function<std::string()> systemLanguage;
    static bool IsChinese(const std::string& language);

    // Builds the layer (with its cross-promotion) under a new kept-alive root; reads the
    // deployment (AdConfigUrl, WebViewConfigUrl, AdsIsOnline) and the packaged texts.
    static AdsManager* Create();

    bool IsRewardAdsReady();
    bool ShowRewardAds();
    bool IsInterstitialAdsReady();
    bool ShowInterstitialAds();
    bool ShowBannerAds();
    bool HideBannerAds();
    bool IsBannerAdsReady();
    bool DestroyBannerAds();
    bool IsVideoAdsReady();
    bool ShowVideoAds();

    // The configuration was loaded and the networks set up.
    bool initialized() const { return initialized_; }
    WebViewAds* webView() const { return webView_; }
    // The kit's objects (tests look at them).
    RewardedAd* rewardedVideo() const { return rewarded_.get(); }
    InterstitialAd* interstitial() const { return interstitial_.get(); }
    BannerView* bannerView() const { return banner_.get(); }

    // Handles the framework's announcement (connected in Awake).
    void OnDownloadZ7KConfigCompleted(const Z7KConfigData& config, bool success);
    void InitAds();

    void Awake() override;
    void OnDestroy() override;

private:
    TimedTask LoadAdConfig();
    TimedTask CheckBanner();
    bool TryShowBanner();
    bool ChineseDevice() const;
    void LoadRewarded();
    void LoadInterstitial();
    bool ShowAdmobBanner();

    bool initialized_ = false;
    WebViewAds* webView_ = nullptr;
    AdRequest request_;
    std::shared_ptr<RewardedAd> rewarded_;
    std::shared_ptr<InterstitialAd> interstitial_;
    std::shared_ptr<BannerView> banner_;
    Signal<const Z7KConfigData&, bool>::Id coreSubscription_ = 0;
};

}  // namespace com::Z7K::MobileThird
