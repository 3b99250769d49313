/*
 * Drives ads through the engine's frames and checks what the game and the player notice: the order
 * of events, the ad screen, the ducked sound and the room left for a banner. Each ad goes through
 * the same steps: Create, connect handlers, Load, run frames until the load is due, then Show.
 * Settings put in place before the load decide whether it fills, how long it takes and how the
 * video ends, so each test picks its own script. Since time moves only when frames are run, the
 * waits in the tests are chosen to fall just before or just after a deadline.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdKit.h"
#include "platform/ads/BannerRoom.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/audio/AudioOutput.h"
#include "platform/ui/NamedClicks.h"
#include "platform/ui/UiButton.h"
#include "support/UiTestBase.h"

namespace {

// AdKit and AudioOutput hold static state that outlives a test, so the fixture resets it on both
// sides of each one. The default settings are a fill of 1, a 1 s load and a 5 s video that is
// watched to the end.
class AdKitTest : public UiTestBase {
protected:
    void SetUp() override {
        UiTestBase::SetUp();
        AdKit::Reset();
        AdKit::Initialize("");
        AdKit::SetSettings({1, 1, 5, AdKit::Outcome::Watch, 2});
    }
    void TearDown() override {
        // The ads go before the base fixture is torn down, and the gain is put back in case a test
        // stopped while an ad still had the sound ducked.
        AdKit::Reset();
        AudioOutput::SetMasterGain(1);
        UiTestBase::TearDown();
    }
    // Turns seconds into frames at 60 per second. Adding 0.5 rounds to the nearest frame, so a
    // product that lands a hair under a whole number does not lose one: 0.9 s gives 54 frames.
    void RunSeconds(double s) { Engine::RunFrames(static_cast<int>(s * 60 + 0.5)); }

    struct Seen {
        int loaded = 0, failed = 0, opened = 0, rewarded = 0, closed = 0;
        std::string order;
    };
    // The handlers hold s by reference, so it must still exist whenever the ad raises an event.
    // Only rewards and closes go into order, which makes "RC" a full watch and "C" a close without
    // a reward.
    static void Watch(FullScreenAd& ad, Seen& s) {
        ad.onAdLoaded.Connect([&s] { ++s.loaded; });
        ad.onAdFailedToLoad.Connect([&s](const std::string&) { ++s.failed; });
        ad.onAdOpening.Connect([&s] { ++s.opened; });
        ad.onUserEarnedReward.Connect([&s] {
            ++s.rewarded;
            s.order += "R";
        });
        ad.onAdClosed.Connect([&s] {
            ++s.closed;
            s.order += "C";
        });
    }
    static SceneObject* Screen() { return SceneManager::Find("AdScreen"); }
};

TEST_F(AdKitTest, WatchedVideoRewardsThenClosesByItself) {
    auto ad = RewardedAd::Create("unit-1");
    Seen s;
    Watch(*ad, s);
    EXPECT_FALSE(ad->Show()) << "nothing loaded yet";
    ad->Load({});
    RunSeconds(0.9);
    EXPECT_FALSE(ad->IsLoaded()) << "a load takes AdKitLoadSeconds";
    RunSeconds(0.2);
    ASSERT_TRUE(ad->IsLoaded());
    EXPECT_EQ(s.loaded, 1);
    ASSERT_TRUE(ad->Show());
    ASSERT_NE(Screen(), nullptr);
    EXPECT_LT(AudioOutput::masterGain(), 0.5f) << "the game's sound is ducked";
    // The video lasts 5 s. This stops halfway, the next wait reaches 5.1 s, just past the end, and
    // the last one adds 2.1 s, enough for the ad to close with no click.
    RunSeconds(2.5);
    EXPECT_FALSE(Screen()->FindDeep("AdClose")->activeSelf()) << "no close before the end";
    EXPECT_EQ(s.rewarded, 0);
    RunSeconds(2.6);
    EXPECT_EQ(s.rewarded, 1);
    EXPECT_TRUE(Screen()->FindDeep("AdClose")->activeSelf());
    RunSeconds(2.1);
    EXPECT_EQ(s.order, "RC") << "rewarded, then closed";
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_FLOAT_EQ(AudioOutput::masterGain(), 1);
}

TEST_F(AdKitTest, OutcomeCloseSkipsHalfwayWithoutReward) {
    // With a 6 s video the halfway point is 3 s, so the 3.1 s run after Show is just enough to see
    // the close.
    AdKit::SetSettings({1, 1, 6, AdKit::Outcome::Close, 2});
    auto ad = RewardedAd::Create("unit-1");
    Seen s;
    Watch(*ad, s);
    ad->Load({});
    RunSeconds(1.1);
    ASSERT_TRUE(ad->Show());
    RunSeconds(3.1);
    EXPECT_EQ(s.order, "C");
    EXPECT_EQ(ad->state(), FullScreenAd::State::Closed);
}

TEST_F(AdKitTest, NoFillFailsEveryLoad) {
    AdKit::SetSettings({0, 0.5, 5, AdKit::Outcome::Watch, 2});
    auto ad = InterstitialAd::Create("unit-2");
    Seen s;
    Watch(*ad, s);
    ad->Load({});
    RunSeconds(0.6);
    EXPECT_EQ(s.failed, 1);
    EXPECT_FALSE(ad->IsLoaded());
    // The same ad object may be loaded again after a failure, and each attempt reports its own.
    ad->Load({});
    RunSeconds(0.6);
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(s.loaded, 0);
}

TEST_F(AdKitTest, PlayerCanSkipARewardedVideoAndCloseAnInterstitialAtTheEnd) {
    NamedClicks::Reset();
    NamedClicks::Install();
    auto video = RewardedAd::Create("v");
    Seen sv;
    Watch(*video, sv);
    video->Load({});
    RunSeconds(1.1);
    video->Show();
    NamedClicks::Schedule("AdSkip", Time::unscaledTime);
    RunSeconds(1.5);
    EXPECT_EQ(sv.order, "C") << "skipped: no reward";

    auto inter = InterstitialAd::Create("i");
    Seen si;
    Watch(*inter, si);
    inter->Load({});
    RunSeconds(1.1);
    inter->Show();
    // The click is scheduled while the button is still hidden and waits for it. At 4 s nothing has
    // closed; at 5.2 s the click has, well before the ad would close by itself.
    NamedClicks::Schedule("AdClose", Time::unscaledTime);
    RunSeconds(4);
    EXPECT_EQ(si.closed, 0) << "the close button comes at the end";
    RunSeconds(1.2);
    EXPECT_EQ(si.closed, 1);
    EXPECT_TRUE(NamedClicks::Pending().empty());
    NamedClicks::Reset();
}

TEST_F(AdKitTest, BannerShowsOnceLoadedAndHides) {
    auto banner = BannerView::Create("b", BannerView::Position::Bottom);
    banner->Load({});
    banner->Show();
    EXPECT_FALSE(banner->visible()) << "still loading";
    RunSeconds(1.1);
    EXPECT_TRUE(banner->visible());
    SceneObject* strip = SceneManager::Find("AdBanner/Banner");
    ASSERT_NE(strip, nullptr);
    UiRect r = strip->GetComponent<RectTransform>()->CanvasRect();
    auto* c = SceneManager::Find("AdBanner")->GetComponent<UiCanvas>();
    // Canvas coordinates have their origin in the middle, so the bottom edge is at minus half the
    // height.
    EXPECT_NEAR(r.y, -c->size().y / 2, 1) << "at the bottom edge";
    banner->Hide();
    RunSeconds(0.1);
    EXPECT_FALSE(banner->visible());
}

// The home shell's bar and tabs keep clear of a bottom banner, and come back when it goes.
TEST_F(AdKitTest, ScreensMakeRoomForABottomBannerAndTakeItBack) {
    RectTransform* bar = UiFactory::Element(root, "Bar");
    bar->SetPoint({0.5f, 0}, {0, 0}, {720, 150}, {0.5f, 0});
    bar->gameObject()->AddComponent<BannerRoom>()->mode = BannerRoom::Mode::Lift;
    RectTransform* area = UiFactory::Element(root, "Area");
    area->Stretch();
    area->gameObject()->AddComponent<BannerRoom>()->mode = BannerRoom::Mode::Fit;
    // One frame with no banner settles the layout, giving the rectangles that must come back after
    // Hide.
    Engine::RunFrame();
    const UiRect bar0 = bar->CanvasRect(), area0 = area->CanvasRect();
    auto banner = BannerView::Create("b", BannerView::Position::Bottom);
    banner->Load({});
    banner->Show();
    RunSeconds(1.1);
    ASSERT_TRUE(banner->visible());
    UiRect strip = SceneManager::Find("AdBanner/Banner")->GetComponent<RectTransform>()->CanvasRect();
    const float top = strip.yMax();
    EXPECT_NEAR(bar->CanvasRect().y, top, 0.5f) << "the bar sits on the banner";
    // Lift moves the whole bar up, while Fit raises only the lower edge: the top stays and the
    // area gets shorter by the banner's height.
    EXPECT_NEAR(area->CanvasRect().y, top, 0.5f) << "the area ends above it";
    EXPECT_NEAR(area->CanvasRect().yMax(), area0.yMax(), 0.5f) << "and keeps its top";
    banner->Hide();
    RunSeconds(0.1);
    EXPECT_NEAR(bar->CanvasRect().y, bar0.y, 0.5f);
    EXPECT_NEAR(area->CanvasRect().y, area0.y, 0.5f);
    EXPECT_NEAR(area->CanvasRect().h, area0.h, 0.5f);
}

TEST_F(AdKitTest, SettingsComeFromTheDeployKeysClamped) {
    std::string error;
    DeploySettings::Set("AdKitFill", "1.5", error);
    DeploySettings::Set("AdKitLoadSeconds", "0.25", error);
    DeploySettings::Set("AdKitVideoSeconds", "8", error);
    DeploySettings::Set("AdKitOutcome", "close", error);
    AdKit::Settings s = AdKit::ReadSettings();
    // A fill above 1 is cut to 1; the other values are in range and pass unchanged.
    EXPECT_DOUBLE_EQ(s.fill, 1);
    EXPECT_DOUBLE_EQ(s.loadSeconds, 0.25);
    EXPECT_DOUBLE_EQ(s.videoSeconds, 8);
    EXPECT_EQ(s.outcome, AdKit::Outcome::Close);
    EXPECT_EQ(AdKit::Shorten("ca-app-pub-1234567890"), "(21 chars, ...7890)") << "ids are never logged whole";
}

}  // namespace
