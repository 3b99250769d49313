/*
 * Puts ad screens, the shop popup and the cross-promotion list over a loaded home scene, then
 * judges single pixels of the captured picture against loose brightness and colour bounds. The
 * fixture opens the software screen and registers the popups and ad screens before the home scene
 * loads, so a test starts from a running menu. The picture tests trigger a screen, run the engine
 * for a fixed time and then capture, so pixel positions and waiting times have to change together
 * with the layout. The last test checks the wording of the house ad instead of its pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/GameServices.h"
#include "menus/HomeManager.h"
#include "menus/MenuTestBase.h"
#include "menus/PopupTemplates.h"
#include "menus/Util.h"
#include "platform/ads/AdKit.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/audio/AudioOutput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "progress/CONFIG_STRING.h"
#include "progress/CoreData.h"
#include "platform/store/SettingsStore.h"
#include "scenes/AdsScreens.h"
#include "scenes/HomeScene.h"
#include "scenes/ShellPopups.h"
#include "services/z7k/AdsManager.h"
#include "services/z7k/WebViewAds.h"
#include "support/SoftwareScreen.h"

namespace {

// The ad screens over the home scene, drawn by the software renderer at 540 x 960; pictures are
// written next to the test binary for a look.
class AdScreensShotTest : public MenuTestBase {
protected:
    // The catalogue holds one song, which makes the house ads predictable. A failed assertion here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        MenuTestBase::SetUp();
        ASSERT_TRUE(OpenSoftwareScreen());
        AdKit::Reset();
        AdKit::SetSettings({1, 0.5, 5, AdKit::Outcome::Watch, 2});
        SetCatalogue({{"a.mp3", "OPEN"}});
        RegisterShellPopups();
        RegisterAdsScreens();
        SceneManager::Register("Home", [] { BuildHomeScene(GameServices()); });
        SceneManager::LoadSceneNow("Home");
        Engine::RunFrames(3);
    }
    // Ads and scene objects go before the UI, renderer and window, and the base fixture goes last.
    // The master gain is global, so it is put back to 1 for the next test.
    void TearDown() override {
        AdKit::Reset();
        AudioOutput::SetMasterGain(1);
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
        PopupTemplates::Clear();
        MenuTestBase::TearDown();
    }
    // A failed capture is recorded without stopping the test and comes back as null, so check the
    // pointer before reading pixels.
    PicturePtr Shot(const std::string& name) {
        PicturePtr p = Screenshot::Capture();
        EXPECT_TRUE(p);
        if (p) Screenshot::WritePng(*p, std::string(BEATBOUNCE_BINARY_DIR) + "/" + name + ".png");
        return p;
    }
    // Plain mean of the channels, ignoring alpha: (1, 0.5, 0) gives 0.5.
    static float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3; }
};

TEST_F(AdScreensShotTest, VideoMidwayThenWithItsCloseButton) {
    auto ad = RewardedAd::Create("v");
    ad->Load({});
    RunSeconds(0.6);
    ASSERT_TRUE(ad->Show());
    RunSeconds(2.5);
    PicturePtr mid = Shot("ad_video_mid");
    ASSERT_TRUE(mid);
    EXPECT_LT(Brightness(mid->Get(5, 480)), 0.1f) << "black around the house ad";
    EXPECT_GT(Brightness(mid->Get(270, 300)), 0.1f) << "the picture of a theme";
    EXPECT_LT(Brightness(mid->Get(495, 37)), 0.2f) << "no close button yet: the countdown pill";
    // Together with the 2.5 seconds above, 5.2 seconds have now run since Show, and the close
    // button has replaced the countdown in the same corner.
    RunSeconds(2.7);
    PicturePtr end = Shot("ad_video_close");
    EXPECT_GT(Brightness(end->Get(476, 37)), 0.8f) << "the white close button";
}

TEST_F(AdScreensShotTest, BannerAtTheBottom) {
    auto banner = BannerView::Create("b", BannerView::Position::Bottom);
    banner->Load({});
    banner->Show();
    RunSeconds(0.6);
    PicturePtr p = Shot("ad_banner");
    ASSERT_TRUE(p);
    const Color c = p->Get(300, 950);
    EXPECT_LT(Brightness(c), 0.2f) << "the dark strip";
    // Darkness alone would accept a grey or black strip; more blue than green pins the hue.
    EXPECT_GT(c.b, c.g) << "a navy strip, not the tab bar's highlight";
}

TEST_F(AdScreensShotTest, ShopPopupWithItsFreeDiamonds) {
    Util::ShowNeedMore(7);
    RunSeconds(0.5);
    PicturePtr p = Shot("shop_popup");
    ASSERT_TRUE(p);
    SceneObject* title = SceneManager::Find("Canvas/Shop/Window/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<UiText>()->text, "You need 7 more diamonds");
    const Color button = p->Get(270, 545);
    EXPECT_GT(button.r, 0.8f);
    // A white button would also pass the red check, so red must exceed blue by 0.4 as well.
    EXPECT_GT(button.r, button.b + 0.4f) << "the orange video button";
}

TEST_F(AdScreensShotTest, CrossPromotionList) {
    auto* mediation = com::Z7K::MobileThird::AdsManager::Create();
    Engine::RunFrame();
    auto* web = mediation->webView();
    web->Begin("", mediation->webViewConfigAsset, mediation->textWebViewDataDefault);
    // The list is shown only after the load flag is set, hence the wait before ShowList.
    ASSERT_TRUE(RunUntilReal([&] { return web->isLoadWebViewCompleted; }));
    ASSERT_TRUE(web->ShowList());
    RunSeconds(0.2);
    PicturePtr p = Shot("crosspromo_list");
    ASSERT_TRUE(p);
    EXPECT_GT(Brightness(p->Get(270, 160)), 0.9f) << "the white card";
    web->HideList();
    web->ShowBanner();
    RunSeconds(0.2);
    Shot("crosspromo_banner");
    EXPECT_TRUE(web->bannerVisible());
}

// A house ad names its song with the theme that song opens in, counted as the Themes tab counts
// its cards (it said "theme 1" for a song played in the scene Theme2).
TEST_F(AdScreensShotTest, HouseAdNamesTheThemeItsSongOpensIn) {
    // The stored theme counts from 0 and the ad's text from 1, so 2 reads as "theme 3". The space
    // after the number keeps "theme 30" from matching.
    SettingsStore::SetInt(std::string("a.mp3") + CONFIG_STRING::SelectedTheme, 2);
    ASSERT_EQ(core->GetSelectedTheme("a.mp3"), 2);
    for (int index : {0, 1, 5}) {
        AdKit::Creative c = AdKit::CreativeFor(index);
        EXPECT_EQ(c.title, "SONG A.MP3");
        EXPECT_NE(c.line.find("theme 3 "), std::string::npos) << c.line;
    }
    // A theme chosen in the tab is the theme of every song, and of the ad.
    core->SetSelectedTheme(6);
    EXPECT_NE(AdKit::CreativeFor(0).line.find("theme 7 "), std::string::npos);
}

}  // namespace
