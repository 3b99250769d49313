/*
 * Runs the ad mediation component frame by frame against a simulated ad kit and a local HTTP
 * server, and checks when interstitials, banners and the cross-promotion list may show. Most tests
 * put a configuration straight into the mediation, call InitAds so that it takes effect, then let
 * engine time pass for loads and closings before they ask for an ad. Two tests add the game's own
 * ads manager on top, which reacts to scene fades and limits how often an interstitial comes. The
 * fetch and cross-promotion tests get their JSON and icons over HTTP instead, and wait in real
 * time for the answers.
 */
#include <gtest/gtest.h>

#include "menus/SceneFader.h"
#include "platform/ads/AdKit.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/audio/AudioOutput.h"
#include "services/AdsManager.h"
#include "services/z7k/AdsManager.h"
#include "services/z7k/WebViewAds.h"
#include "menus/MenuTestBase.h"
#include "support/FixtureServer.h"

namespace {
using namespace com::Z7K::MobileThird;
using Mediation = com::Z7K::MobileThird::AdsManager;

// Gives each test a mediation component on a reset ad kit. The kit, the language hook and the
// master gain are static, so TearDown has to put them back or one test's values would reach the
// next.
class AdMediationTest : public MenuTestBase {
protected:
    Mediation* mediation = nullptr;

    void SetUp() override {
        MenuTestBase::SetUp();
        AdKit::Reset();
        mediation = Mediation::Create();
        Engine::RunFrame();
        // Short loads and videos that close at their end.
        AdKit::SetSettings({1, 0.1, 0.1, AdKit::Outcome::Watch, 0});
    }
    void TearDown() override {
        Mediation::systemLanguage = nullptr;
        AdKit::Reset();
        AudioOutput::SetMasterGain(1);
        MenuTestBase::TearDown();
    }
    // The packaged configuration with one app record carrying every unit.
    static AdConfigData Config() {
        // Fields not set here keep their defaults. A test changes what it needs on its own copy in
        // the mediation before it calls InitAds.
        AdConfigData c;
        KVRAdmobAppInfo app;
        app._appId = "app";
        app._rewardId = "reward";
        app._interstitialId = "interstitial";
        app._bannerId = "banner";
        c.admobConfig.androidAppInfos = {app};
        return c;
    }
};

TEST_F(AdMediationTest, InterstitialShownOnEveryNthRequest) {
    // Each string holds six requests, x for shown. With 2, requests 2, 4 and 6 show, giving
    // ".x.x.x"; with 3, only requests 3 and 6 do.
    const std::pair<int, std::string> cases[] = {{1, "xxxxxx"}, {2, ".x.x.x"}, {3, "..x..x"}};
    for (const auto& [times, want] : cases) {
        mediation->adConfigData = Config();
        mediation->adConfigData.timesEventShowInterstitial = times;
        // The cases share one mediation, so a count left by the previous case would shift the
        // pattern of this one.
        mediation->countEventShowInterstitial = 0;
        mediation->InitAds();
        std::string got;
        for (int i = 0; i < 6; ++i) {
            RunSeconds(0.3);  // loaded (again)
            got += mediation->ShowInterstitialAds() ? 'x' : '.';
            RunSeconds(0.3);  // shown and closed
        }
        EXPECT_EQ(got, want) << "every " << times;
    }
}

TEST_F(AdMediationTest, NoAdMobInterstitialOnAChineseDeviceButTheCrossPromotionMayShow) {
    for (const char* lang : {"Chinese", "ChineseSimplified", "ChineseTraditional"}) EXPECT_TRUE(Mediation::IsChinese(lang));
    EXPECT_FALSE(Mediation::IsChinese("Japanese"));
    // The hook replaces the device language for this test, whatever the machine runs in.
    Mediation::systemLanguage = [] { return std::string("ChineseSimplified"); };
    mediation->adConfigData = Config();
    mediation->adConfigData.timesEventShowInterstitial = 1;
    mediation->InitAds();
    RunSeconds(0.3);
    // Asserted first, so that the two refusals below come from the language and not from an ad
    // that has yet to load.
    ASSERT_TRUE(mediation->interstitial()->IsLoaded());
    EXPECT_FALSE(mediation->IsInterstitialAdsReady());
    EXPECT_FALSE(mediation->ShowInterstitialAds());

    // The packaged cross-promotion rows load from the package.
    ASSERT_TRUE(RunUntilReal([&] { return mediation->webView()->isLoadWebViewCompleted; }));
    // InitAds is not called again, so the order must be read at the moment of the request. AdMob
    // comes first but is refused for the language, and the request falls through to the
    // cross-promotion.
    mediation->adConfigData.interstitialAdsOrder = {EInterstitialAdNetwork::AdMob, EInterstitialAdNetwork::WebView};
    EXPECT_TRUE(mediation->ShowInterstitialAds());
    EXPECT_TRUE(mediation->webView()->listVisible());
    EXPECT_FALSE(mediation->interstitial()->IsShowing());
}

TEST_F(AdMediationTest, BannerCheckGivesUpAfterTenTries) {
    mediation->adConfigData = Config();
    mediation->adConfigData.isShowBannerAd = true;
    mediation->adConfigData.bannerAdsOrder = {EBannerAdNetwork::Network4, EBannerAdNetwork::Network5};
    mediation->InitAds();
    RunSeconds(9.5);
    // Ten tries fit into the first 9.5 s. After 5 s more the count stands at 11 and not near 15,
    // which shows that the check has ended.
    EXPECT_EQ(mediation->countCheckBannerAds, 10);
    RunSeconds(5);
    EXPECT_EQ(mediation->countCheckBannerAds, 11) << "the eleventh count stops the check";
    EXPECT_EQ(mediation->bannerView(), nullptr);

    // A network that can show ends the check at its first try.
    mediation->adConfigData.bannerAdsOrder = {EBannerAdNetwork::AdMob};
    // A second InitAds starts the check afresh: the count goes from 11 to 1.
    mediation->InitAds();
    RunSeconds(1.5);
    EXPECT_EQ(mediation->countCheckBannerAds, 1);
    ASSERT_NE(mediation->bannerView(), nullptr);
    EXPECT_TRUE(mediation->bannerView()->visible());
}

TEST_F(AdMediationTest, AFailedConfigurationFetchKeepsThePreviousConfiguration) {
    FixtureServer server;
    server.Text("/ads.json", R"({"timesEventShowInterstitial": 3, "isEnableAds": false})");
    server.Text("/broken.json", "{ not json");
    server.Text("/missing.json", "", 404);
    Z7KConfigData core;
    // Points the mediation at a new address and waits until it has taken it over. This does not
    // prove that the file was applied, so the callers wait for a further sign.
    auto announce = [&](const std::string& path) {
        core.urlConfigAds = server.Url(path);
        mediation->OnDownloadZ7KConfigCompleted(core, true);
        return RunUntilReal([&] { return mediation->urlFileDataSetting == server.Url(path) && mediation->initialized(); });
    };
    ASSERT_TRUE(announce("/ads.json"));
    ASSERT_TRUE(RunUntilReal([&] { return mediation->adConfigData.timesEventShowInterstitial == 3; }));
    EXPECT_FALSE(mediation->adConfigData.isEnableAds);

    mediation->fileAdConfigDefault = "";  // no packaged text either
    for (const char* path : {"/missing.json", "/broken.json"}) {
        // Taken before the announcement, so that a higher count proves a new request reached the
        // server. A failed fetch changes no value that the test could wait for.
        const int hits = server.Hits(path);
        ASSERT_TRUE(announce(path));
        ASSERT_TRUE(RunUntilReal([&] { return server.Hits(path) > hits; }));
        RunSeconds(0.2);
        EXPECT_EQ(mediation->adConfigData.timesEventShowInterstitial, 3) << path;
        EXPECT_FALSE(mediation->adConfigData.isEnableAds) << path;
    }
}

TEST_F(AdMediationTest, BannerComesAfterAFadeInAndGoesAtAFadeOut) {
    // The leading colons pick the game's manager; the using directive above also brings in the
    // mediation's class of the same name.
    auto* ads = ::AdsManager::Create();
    Engine::RunFrame();
    mediation->adConfigData = Config();
    mediation->InitAds();
    SceneFader::fadeInFinished.Emit();
    RunSeconds(0.3);
    ASSERT_NE(mediation->bannerView(), nullptr);
    EXPECT_TRUE(mediation->bannerView()->visible());
    SceneFader::fadeOutStarted.Emit();
    // No frame runs after the signal, so the banner must be hidden within the signal's own
    // handler.
    EXPECT_FALSE(mediation->bannerView()->visible());

    // Tuning without banners, or the test switch: none.
    RemoteVariables::loaded = true;
    RemoteVariables::allowBanner = false;
    SceneFader::fadeInFinished.Emit();
    RunSeconds(0.3);
    EXPECT_FALSE(mediation->bannerView()->visible());
    EXPECT_EQ(ads->GetBannerStatus(), BANNER_STATUS::FAILED);
}

TEST_F(AdMediationTest, EndOfRunInterstitialAtMostOncePerPauseWithItsEvents) {
    auto* ads = ::AdsManager::Create();
    Engine::RunFrame();
    mediation->adConfigData = Config();
    mediation->adConfigData.timesEventShowInterstitial = 1;
    mediation->InitAds();
    RemoteVariables::AdsTime = 120;
    RunSeconds(1);
    ads->RequestInterstitialVideo();
    EXPECT_FALSE(mediation->interstitial()->IsShowing()) << "not in the first 120 s";
    // 1 s and 120 s make 121 s, just past the pause of 120 s, so only the test switch can refuse
    // the next request.
    RunSeconds(120);
    config->isDebug = true;
    ads->RequestInterstitialVideo();
    EXPECT_FALSE(mediation->interstitial()->IsShowing()) << "never with the test switch";
    config->isDebug = false;
    AnalyticsService::ClearRecent();
    // Comes right after the refused request with no time between, so a refusal must not start the
    // pause again.
    ads->RequestInterstitialVideo();
    EXPECT_TRUE(mediation->interstitial()->IsShowing());
    std::vector<std::string> names;
    for (const auto& e : AnalyticsService::Recent()) names.push_back(e.at("event").get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"fad_impression", "interstitial_ads", "interstitial_ads_1"}));
    EXPECT_TRUE(AnalyticsService::Recent().at(0).at("params").contains("location"));
    // Long enough for the shown ad to close, since it would otherwise still count as showing, yet
    // far short of the 120 s pause.
    RunSeconds(1);
    ads->RequestInterstitialVideo();
    EXPECT_FALSE(mediation->interstitial()->IsShowing()) << "the pause starts again";
}

TEST_F(AdMediationTest, CrossPromotionRowsCheckTheirIconsAndOpenOnlyWebLinks) {
    FixtureServer server;
    // A tiny PNG made by the game's own encoder.
    const std::string png = Files::ReadAll(Files::AssetPath("Z7K/icons/starhopper.png")).value();
    server.Text("/icon.png", png, 200, "image/png");
    server.Text("/empty.png", "", 200, "image/png");
    // Stands in for the App Store lookup: its answer leads the third row, which has no image of
    // its own, to the icon on this server.
    server.Text("/lookup", R"({"results":[{"artworkUrl60":")" + server.Url("/icon.png") + R"("}]})");
    std::string error;
    DeploySettings::Set("AppStoreLookupUrl", server.Url("/lookup") + "?id={0}", error);
    // The rows file and the images are given as bare names, which are resolved against the
    // server's address.
    server.Text("/web.json", R"({"linkRequestAndroid":"rows.json","activeAds":true})");
    server.Text("/rows.json", R"([
        {"id":"1","offname":"One","image":"icon.png","link":"https://example.org/one"},
        {"id":"2","offname":"Two","image":"empty.png","link":"file:///etc/passwd"},
        {"id":"3","offname":"Three","image":"","linkPreview":"https://apps.apple.com/app/three/id123?mt=8"}])");
    WebViewAds* web = mediation->webView();
    web->Begin(server.Url("/web.json"), "", "");
    ASSERT_TRUE(RunUntilReal([&] { return web->isLoadWebViewCompleted; }));
    // The row with the broken icon stays in the list and is only marked.
    ASSERT_EQ(web->webViewRowDatas.size(), 3u);
    EXPECT_TRUE(web->webViewRowDatas[0].usable());
    EXPECT_TRUE(web->webViewRowDatas[1].isIconAppError) << "an empty icon";
    EXPECT_TRUE(web->webViewRowDatas[2].usable()) << "icon through the App Store lookup";
    EXPECT_EQ(WebViewAds::AppStoreId("https://apps.apple.com/app/three/id123?mt=8"), "123");
    // An id followed by other characters is refused as a whole, not cut down to 12.
    EXPECT_EQ(WebViewAds::AppStoreId("https://apps.apple.com/app/x/id12;rm"), "");
    EXPECT_TRUE(WebViewAds::OpenableLink("https://example.org/one"));
    EXPECT_FALSE(WebViewAds::OpenableLink("file:///etc/passwd"));
    ASSERT_TRUE(web->ShowList());
    EXPECT_NE(SceneManager::Find("AdsManager/WebViewList/Window/ScrollView"), nullptr);
    web->HideList();
    EXPECT_FALSE(web->listVisible());
}

}  // namespace
