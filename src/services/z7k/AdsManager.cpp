/*
 * Fetches the ad configuration and serves rewarded videos, interstitials and banners from it. The
 * core manager's configuration signal starts the chain: addresses are settled, LoadAdConfig
 * replaces the configuration, and InitAds loads the first ads and opens the gate that the show
 * methods check. A show call walks the network order of its format and stops at the first network
 * that shows something. Full-screen ads load their own successors from their close and failure
 * handlers, and a counter of show calls spaces the interstitials.
 */
#include "services/z7k/AdsManager.h"

#include <exception>

#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/DeploySettings.h"
#include "platform/core/DeviceLanguage.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "services/z7k/ConfigFetch.h"
#include "services/z7k/WebViewAds.h"
#include "services/z7k/Z7KCoreManager.h"

namespace com::Z7K::MobileThird {

bool AdsManager::IsChinese(const std::string& language) {
    return language == "Chinese" || language == "ChineseSimplified" || language == "ChineseTraditional";
}

// The language is asked for on each call; systemLanguage, when set, takes the place of the
// device's own answer.
bool AdsManager::ChineseDevice() const {
    return IsChinese(systemLanguage ? systemLanguage() : DeviceLanguage::Get());
}

// The addresses set here are the starting values; a core configuration that names its own replaces
// them later. The packaged texts are handed on as the defaults for the fetch and the web view.
AdsManager* AdsManager::Create() {
    SceneObject* obj = SceneObject::Create("AdsManager");
    auto* ads = obj->AddComponent<AdsManager>();
    ads->urlFileDataSetting = DeploySettings::GetString("AdConfigUrl", "");
    ads->urlWebViewConfig = DeploySettings::GetString("WebViewConfigUrl", "");
    ads->isOnline = DeploySettings::GetBool("AdsIsOnline", true);
    ads->fileAdConfigDefault = ConfigFetch::Asset("Z7K/AdConfig.json");
    ads->webViewConfigAsset = ConfigFetch::Asset("Z7K/WebViewConfig.json");
    ads->textWebViewDataDefault = ConfigFetch::Asset("Z7K/WebViewData.json");
    ads->webView_ = WebViewAds::Create(obj);
    return ads;
}

// An object that cannot claim the instance leaves before subscribing, so one configuration signal
// does not start two loads.
void AdsManager::Awake() {
    if (!ClaimInstance()) return;
    if (!webView_) webView_ = gameObject()->GetComponent<WebViewAds>();
    coreSubscription_ = Z7KCoreManager::OnDownloadZ7KConfigCompleted.Connect(
        [this](const Z7KConfigData& c, bool ok) { OnDownloadZ7KConfigCompleted(c, ok); });
}

// The signal's handler holds this object's pointer, so it must be disconnected before the object
// goes.
void AdsManager::OnDestroy() {
    if (coreSubscription_) Z7KCoreManager::OnDownloadZ7KConfigCompleted.Disconnect(coreSubscription_);
    coreSubscription_ = 0;
    if (banner_) banner_->Destroy();
    if (rewarded_) rewarded_->Destroy();
    if (interstitial_) interstitial_->Destroy();
}

// The success flag plays no part: after a failed download the chain still runs, with the addresses
// already held. An empty address in the record likewise keeps the present one.
void AdsManager::OnDownloadZ7KConfigCompleted(const Z7KConfigData& config, bool /*success*/) {
    // Addresses in the record may be relative to the record's own address.
    const std::string base = Z7KCoreManager::instance ? Z7KCoreManager::instance->urlConfig : "";
    if (!config.urlConfigAds.empty()) urlFileDataSetting = ConfigFetch::Resolve(base, config.urlConfigAds);
    if (!config.urlConfigWebView.empty()) urlWebViewConfig = ConfigFetch::Resolve(base, config.urlConfigWebView);
    // The web view's list and banner are taken down before the new configuration arrives; InitAds
    // starts the web view again through Begin.
    if (webView_) {
        webView_->FillRequestData();
        webView_->HideList();
        webView_->HideBanner();
    }
    StartCoroutine(LoadAdConfig());
}

// Ends in InitAds on each path, so being offline, an empty text or a parse failure still brings
// the ads up with the configuration held so far.
TimedTask AdsManager::LoadAdConfig() {
    if (isOnline) {
        std::string text;
        // The callback writes to text by reference; text lives in the coroutine's frame and so
        // outlasts the awaited fetch.
        TimedTask fetch = ConfigFetch::Text(urlFileDataSetting, fileAdConfigDefault,
                                            [&text](const std::string& t, bool) { text = t; }, "AdsManager.LoadAdConfig");
        co_await fetch;
        if (!text.empty()) {
            std::string error;
            // A parsed configuration replaces the old one whole: a member missing from the text
            // goes back to its default, not to its previous value.
            if (auto parsed = AdConfigData::Parse(text, &error))
                adConfigData = *parsed;
            else
                Log::Line("AdsManager.LoadAdConfig ex:" + error + " - keeping the previous configuration");
        }
    }
    Log::Line("AdsManager.LoadAdConfig from:" + (urlFileDataSetting.empty() ? "(packaged)" : urlFileDataSetting) +
              " interstitial every:" + std::to_string(adConfigData.timesEventShowInterstitial) +
              " ads:" + (adConfigData.isEnableAds ? "on" : "off") +
              " banner at start:" + (adConfigData.isShowBannerAd ? "yes" : "no"));
    InitAds();
}

// Runs once for each configuration signal, so it must bear repeating. The load methods keep a
// full-screen ad that is not closed and ask it to load again.
void AdsManager::InitAds() {
    const AdmobConfigData& admob = adConfigData.admobConfig;
    if (admob.isEnableAd) {
        try {
            const std::string appId = admob.GetAppId();
            AdKit::Initialize(appId);
            // Must be set before the two loads below, which pass request_ on.
            request_.testDevices = admob.idDeviceTests;
            LoadInterstitial();
            LoadRewarded();
        } catch (const std::exception& e) {
            Log::Line(std::string("AdsManager.InitAds ex:") + e.what());
        }
    }
    // Set even when AdMob is switched off or threw, because the web view can still serve
    // interstitials and banners.
    initialized_ = true;
    if (webView_) webView_->Begin(urlWebViewConfig, webViewConfigAsset, textWebViewDataDefault);
    if (adConfigData.isShowBannerAd) {
        countCheckBannerAds = 0;
        StartCoroutine(CheckBanner());
    }
}

// Makes a new ad when there is none or the last one is closed; otherwise the current one is asked
// to load. The handlers are connected before Load so that an early failure is heard.
void AdsManager::LoadRewarded() {
    // A video of the kit plays once; a fresh one is loaded for the next.
    if (!rewarded_ || rewarded_->state() == FullScreenAd::State::Closed) {
        rewarded_ = RewardedAd::Create(adConfigData.admobConfig.GetRewardId());
        rewarded_->onUserEarnedReward.Connect([] { OnRewardedAdCompleted.Raise(ERewardedAdNetwork::AdMob); });
        // Skipped is raised on a close without regard to an earned reward, so a listener that
        // needs the difference must also follow OnRewardedAdCompleted.
        rewarded_->onAdClosed.Connect([this] {
            OnRewardedAdSkipped.Raise(ERewardedAdNetwork::AdMob);
            LoadRewarded();
        });
        rewarded_->onAdFailedToLoad.Connect([this](const std::string&) {
            OnRewardedAdFailed.Raise(ERewardedAdNetwork::AdMob);
            LoadRewarded();
        });
    }
    rewarded_->Load(request_);
}

void AdsManager::LoadInterstitial() {
    if (!interstitial_ || interstitial_->state() == FullScreenAd::State::Closed) {
        const std::string id = adConfigData.admobConfig.GetInterstitialId();
        // Without a unit id no ad is made, and the readiness checks then find nothing loaded.
        if (id.empty()) return;
        interstitial_ = InterstitialAd::Create(id);
        // The next load is started before the event is raised, the reverse of the rewarded
        // handlers, so a listener runs when the replacement has already been requested.
        interstitial_->onAdClosed.Connect([this] {
            LoadInterstitial();
            OnInterstitialAdClosed.Raise(EInterstitialAdNetwork::AdMob);
        });
        interstitial_->onAdFailedToLoad.Connect([this](const std::string&) {
            LoadInterstitial();
            OnInterstitialAdFailed.Raise(EInterstitialAdNetwork::AdMob);
        });
    }
    interstitial_->Load(request_);
}

// Asking has a side effect: when no video is loaded and AdMob is on, the question itself starts a
// load. The isEnableAds switch is not consulted for rewarded videos, here or in ShowRewardAds.
bool AdsManager::IsRewardAdsReady() {
    if (!initialized_) return false;
    try {
        for (ERewardedAdNetwork n : adConfigData.rewardAdOrder) {
            if (n != ERewardedAdNetwork::AdMob) continue;  // no kit for the others here
            if (rewarded_ && rewarded_->IsLoaded()) return true;
            if (adConfigData.admobConfig.isEnableAd) LoadRewarded();
        }
    } catch (const std::exception& e) {
        Log::Line(std::string("IsRewardAdsReady ex:") + e.what());
    }
    return false;
}

// True means the kit accepted the show; the reward itself is reported later through
// OnRewardedAdCompleted. When nothing is loaded, the call requests a video for a later try and
// answers false.
bool AdsManager::ShowRewardAds() {
    if (!initialized_) return false;
    try {
        for (ERewardedAdNetwork n : adConfigData.rewardAdOrder) {
            if (n != ERewardedAdNetwork::AdMob) continue;
            if (adConfigData.admobConfig.isEnableAd && rewarded_ && rewarded_->IsLoaded()) {
                if (rewarded_->Show()) return true;
            } else if (adConfigData.admobConfig.isEnableAd) {
                LoadRewarded();
            }
        }
    } catch (const std::exception& e) {
        Log::Line(std::string("AdsManager.ShowRewardAds ex:") + e.what());
    }
    return false;
}

bool AdsManager::IsInterstitialAdsReady() {
    if (!initialized_ || !adConfigData.isEnableAds) return false;
    // The + 1 stands for the call to ShowInterstitialAds that would follow, since that method
    // counts before it compares. With a setting of 2 and a count of 0, 1 < 2 answers no; with a
    // count of 1, 2 < 2 fails and the check goes on.
    if (countEventShowInterstitial + 1 < adConfigData.timesEventShowInterstitial) return false;
    try {
        for (EInterstitialAdNetwork n : adConfigData.interstitialAdsOrder)
            if (n == EInterstitialAdNetwork::AdMob && interstitial_ && interstitial_->IsLoaded() && !ChineseDevice())
                return true;
    } catch (const std::exception& e) {
        Log::Line(std::string("IsInterstitialAdsReady ex:") + e.what());
    }
    return false;
}

// Each call after InitAds counts, even while ads are switched off. With a setting of 2 the first
// call stops at 1 < 2 and the second tries the networks.
bool AdsManager::ShowInterstitialAds() {
    if (!initialized_) return false;
    ++countEventShowInterstitial;
    // Interstitials switched off in the configuration stay off, whoever asks.
    if (!adConfigData.isEnableAds) return false;
    if (countEventShowInterstitial < adConfigData.timesEventShowInterstitial) return false;
    try {
        for (EInterstitialAdNetwork n : adConfigData.interstitialAdsOrder) {
            bool shown = false;
            if (n == EInterstitialAdNetwork::AdMob) {
                if (adConfigData.admobConfig.isEnableAd && !ChineseDevice()) {
                    if (interstitial_ && interstitial_->IsLoaded())
                        shown = interstitial_->Show();
                    else
                        LoadInterstitial();
                }
            } else if (n == EInterstitialAdNetwork::WebView) {
                shown = webView_ && webView_->ShowList();
            }
            if (shown) {
                // The count restarts only after something was shown. If the second call finds no
                // ad, the third has a count of 3 and tries again at once.
                countEventShowInterstitial = 0;
                return true;
            }
        }
    } catch (const std::exception& e) {
        Log::Line(std::string("AdsManager.ShowInterstitialAds ex:") + e.what());
    }
    return false;
}

// True means a banner was created and its load requested, not that it has arrived;
// IsBannerAdsReady tells that. The checks come before the old view is destroyed, so a refusal
// leaves a standing banner alone.
bool AdsManager::ShowAdmobBanner() {
    const AdmobConfigData& admob = adConfigData.admobConfig;
    if (!admob.isEnableAd) return false;
    const std::string id = admob.GetBannerId();
    if (id.empty()) return false;  // no banner unit configured: nothing to load
    // One banner at a time: the view of an earlier call goes first.
    if (banner_) banner_->Destroy();
    // The position is carried over by number, so EAdPosition and BannerView::Position must keep
    // the same numbering.
    banner_ = BannerView::Create(id,
                                 static_cast<BannerView::Position>(static_cast<int>(adConfigData.adPosition)));
    banner_->Load(request_);
    banner_->Show();
    return true;
}

// The walk goes on after the web view, so an order of WebView then AdMob can put up both. With the
// web view alone the answer is false, and CheckBanner keeps trying until its limit.
bool AdsManager::ShowBannerAds() {
    if (!initialized_) return false;
    try {
        for (EBannerAdNetwork n : adConfigData.bannerAdsOrder) {
            if (n == EBannerAdNetwork::AdMob && ShowAdmobBanner()) return true;
            if (n == EBannerAdNetwork::WebView && webView_) webView_->ShowBanner();  // never counts as shown
        }
    } catch (const std::exception& e) {
        Log::Line(std::string("AdsManager.ShowBannerAds ex:") + e.what());
    }
    return false;
}

// Keeps the AdMob view, only hidden. A later ShowBannerAds that reaches AdMob still builds a new
// one in its place.
bool AdsManager::HideBannerAds() {
    try {
        if (banner_) banner_->Hide();
        if (webView_) webView_->HideBanner();
    } catch (const std::exception& e) {
        Log::Line(std::string("AdsManager.HideBannerAds ex:") + e.what());
    }
    return true;
}

bool AdsManager::DestroyBannerAds() {
    if (banner_) banner_->Destroy();
    // Dropping the pointer makes IsBannerAdsReady answer false and spares OnDestroy a second
    // Destroy.
    banner_.reset();
    if (webView_) webView_->HideBanner();
    return true;
}

bool AdsManager::IsBannerAdsReady() { return banner_ && banner_->loaded(); }

bool AdsManager::IsVideoAdsReady() { return false; }  // no network of the video order serves here

bool AdsManager::ShowVideoAds() { return false; }

bool AdsManager::TryShowBanner() { return ShowBannerAds(); }

// Makes up to ten tries, each after a wait of one second. The count rises before the test, so
// passes 1 to 10 try and pass 11 gives up. The count is a member that InitAds sets to zero before
// starting this task.
TimedTask AdsManager::CheckBanner() {
    for (;;) {
        ++countCheckBannerAds;
        if (countCheckBannerAds > 10) {
            Log::Line("AdsManager.CheckBanner no network could show a banner, giving up");
            co_return;
        }
        co_await WaitRealSeconds{1};
        // The try shows the banner on the first network that can; a second show would only
        // replace it with a new view.
        if (TryShowBanner()) co_return;
    }
}

}  // namespace com::Z7K::MobileThird
