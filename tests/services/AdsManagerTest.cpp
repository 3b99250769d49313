/*
 * Drives the rewarded-video and interstitial logic through a simulated ad kit and checks what the
 * player is paid and told. The fixture builds the mediation and the game-side manager afresh, sets
 * how the kit behaves, then starts loading. A test typically registers a reward handler, requests
 * a video, advances the simulated clock with RunSeconds and looks at the handler's count and the
 * collected messages. Handlers, the message hook and the kit's settings are static, so they
 * outlive a test unless it or TearDown clears them.
 */
#include <gtest/gtest.h>

#include "menus/Shop.h"
#include "platform/ads/AdKit.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"
#include "services/AdsManager.h"
#include "services/z7k/AdsManager.h"
#include "menus/MenuTestBase.h"

namespace {
using Mediation = com::Z7K::MobileThird::AdsManager;
using com::Z7K::MobileThird::ERewardedAdNetwork;

// The ad mediation on the packaged configuration and the game side over the desktop kit,
// without the framework's one-second start: the networks are set up at once.
class AdsManagerTest : public MenuTestBase {
protected:
    Mediation* mediation = nullptr;
    AdsManager* ads = nullptr;
    std::vector<std::string> messages;

    void SetUp() override {
        MenuTestBase::SetUp();
        AdKit::Reset();
        mediation = Mediation::Create();
        ads = AdsManager::Create();
        AdsManager::showMessage = [this](const std::string& m) { messages.push_back(m); };
        Shop::RegisterVideoRewards();
        Engine::RunFrame();
        // The kit must be configured before InitAds, which starts the first load. The second value
        // is the load time in seconds, so a video is ready just after 1 s and tests run 1.1 s
        // before relying on one.
        AdKit::SetSettings({1, 1, 5, AdKit::Outcome::Watch, 2});
        mediation->InitAds();
    }
    void TearDown() override {
        // The hook captures this fixture. Left in place, a later message would be pushed into a
        // destroyed object.
        AdsManager::showMessage = nullptr;
        AdKit::Reset();
        AudioOutput::SetMasterGain(1);
        MenuTestBase::TearDown();
    }
    void Outcome(AdKit::Outcome o, double fill = 1) { AdKit::SetSettings({fill, 1, 5, o, 2}); }
    // A handler of a kind counting its payments.
    AdsManager::HandlerId Count(VIDEOREWARD kind, int& n, int priority = 0, bool take = true) {
        // The handler holds n by reference while the registry is static, so the test must remove
        // it before its counter goes out of scope. The returned value tells PayReward whether the
        // reward was taken; false passes it on to the next handler.
        return AdsManager::AddRewardHandler(kind, priority, [&n, take](SceneObject*) {
            ++n;
            return take;
        });
    }
};

TEST_F(AdsManagerTest, WatchedVideoRaisesCompletedThenSkippedAndPaysItsKindOnce) {
    std::string order;
    auto c = Mediation::OnRewardedAdCompleted.Add([&](ERewardedAdNetwork n) {
        EXPECT_EQ(n, ERewardedAdNetwork::AdMob);
        order += "completed ";
    });
    auto s = Mediation::OnRewardedAdSkipped.Add([&](ERewardedAdNetwork) { order += "skipped "; });
    RunSeconds(1.1);
    ASSERT_TRUE(mediation->IsRewardAdsReady());
    int paid = 0;
    auto h = Count(VIDEOREWARD::CONTINUE, paid);
    ads->ShowRewardAds(VIDEOREWARD::CONTINUE, nullptr, true);
    RunSeconds(8);
    // Skipped is raised even after a fully watched video, so on its own it doesn't mean the reward
    // was refused. The count of 1 below shows that the second event neither pays again nor cancels
    // the payment.
    EXPECT_EQ(order, "completed skipped ");
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(messages.empty());
    Mediation::OnRewardedAdCompleted.Remove(c);
    Mediation::OnRewardedAdSkipped.Remove(s);
    AdsManager::RemoveRewardHandler(h);
}

TEST_F(AdsManagerTest, FreeDiamondsPayTheBonusAndRaiseItWhileTheShopIsOpen) {
    RunSeconds(1.1);
    const int before = core->GetDiamonds();
    // No handler is added here, so the payment has to come from what was set up before the test
    // body.
    ads->ShowRewardAds(VIDEOREWARD::GETDIAMOND, nullptr, true);
    RunSeconds(8);
    EXPECT_EQ(core->GetDiamonds(), before + 20) << "the tuning value, 20 by default";
    EXPECT_EQ(config->diamondsVideoBonus, 20) << "no shop open: no raise";
    // The raise follows 20, 25, 30, 35, 40, then the tuning value again.
    EXPECT_EQ(Shop::NextBonus(20), 25);
    EXPECT_EQ(Shop::NextBonus(40), 20);
    // A bonus of 0 steps to 25, just as 20 does.
    EXPECT_EQ(Shop::NextBonus(0), 25);
}

TEST_F(AdsManagerTest, SkippedVideoPaysNothing) {
    Outcome(AdKit::Outcome::Close);
    RunSeconds(1.1);
    int paid = 0;
    auto h = Count(VIDEOREWARD::X2DIAMOND, paid);
    ads->ShowRewardAds(VIDEOREWARD::X2DIAMOND, nullptr, true);
    RunSeconds(8);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(messages.empty()) << "a skip says nothing";
    AdsManager::RemoveRewardHandler(h);
}

TEST_F(AdsManagerTest, NoVideoWaitsThreeSecondsRetriesOnceThenSaysSo) {
    Outcome(AdKit::Outcome::Watch, 0);
    RunSeconds(3.1);  // loads fail and are retried: nobody asked, nobody is told
    EXPECT_TRUE(messages.empty());
    int paid = 0;
    auto h = Count(VIDEOREWARD::UNLOCKSONG, paid);
    ads->ShowRewardAds(VIDEOREWARD::UNLOCKSONG, nullptr, true);
    RunSeconds(0.5);
    ads->ShowRewardAds(VIDEOREWARD::UNLOCKSONG, nullptr, true);  // pressed again: still one wait
    RunSeconds(0.5);
    EXPECT_EQ(messages, (std::vector<std::string>{"VideoError: Can't fill"})) << "the next failed load";
    // The first request came at 3.1 s and the clock now reaches 5.9 s, 2.8 s into the wait. The
    // next 0.3 s takes it to 3.1 s, past the limit. Had the second press at 3.6 s restarted the
    // wait, it would run until 6.6 s and the message would not be there yet at 6.2 s.
    RunSeconds(1.8);
    EXPECT_EQ(messages.size(), 1u) << "still waiting";
    RunSeconds(0.3);
    EXPECT_EQ(messages.back(), "REWARD_VIDEO_UNAVAILABLE");
    RunSeconds(5);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(paid, 0);
    AdsManager::RemoveRewardHandler(h);
}

TEST_F(AdsManagerTest, AVideoThatLoadsDuringTheWaitPlaysForThatRequest) {
    // The 2.5 s load is shorter than the three-second wait, so the video arrives while the request
    // is still pending.
    AdKit::SetSettings({1, 2.5, 5, AdKit::Outcome::Watch, 2});
    mediation->InitAds();  // a fresh load of 2.5 s
    int song = 0, ball = 0;
    auto h1 = Count(VIDEOREWARD::UNLOCKSONG, song);
    auto h2 = Count(VIDEOREWARD::UNLOCKBALL, ball);
    ads->ShowRewardAds(VIDEOREWARD::UNLOCKBALL, nullptr, true);
    ads->ShowRewardAds(VIDEOREWARD::UNLOCKSONG, nullptr, true);  // the later request wins
    RunSeconds(12);
    EXPECT_EQ(song, 1);
    EXPECT_EQ(ball, 0);
    AdsManager::RemoveRewardHandler(h1);
    AdsManager::RemoveRewardHandler(h2);
}

TEST_F(AdsManagerTest, HandlersRunByPriorityUntilOnePays) {
    int gift = 0, list = 0;
    bool giftOpen = true;
    // When giftOpen is false the && stops before ++gift, so the handler declines without counting
    // and the lower priority gets its turn.
    auto g = AdsManager::AddRewardHandler(VIDEOREWARD::UNLOCKBALL, AdsManager::kPriorityFreeGift,
                                          [&](SceneObject*) { return giftOpen && ++gift; });
    auto l = Count(VIDEOREWARD::UNLOCKBALL, list);
    EXPECT_TRUE(AdsManager::PayReward(VIDEOREWARD::UNLOCKBALL, nullptr));
    EXPECT_EQ(gift, 1) << "the free-gift screen takes it while open";
    EXPECT_EQ(list, 0);
    giftOpen = false;
    EXPECT_TRUE(AdsManager::PayReward(VIDEOREWARD::UNLOCKBALL, nullptr));
    EXPECT_EQ(list, 1);
    EXPECT_FALSE(AdsManager::PayReward(VIDEOREWARD::UPLOADSONG, nullptr)) << "nobody to pay";
    AdsManager::RemoveRewardHandler(g);
    AdsManager::RemoveRewardHandler(l);
}

TEST_F(AdsManagerTest, SourceOfTheRequestIsHandedOverOnlyWhileItExists) {
    RunSeconds(1.1);
    SceneObject* item = SceneObject::Create("SongItem");
    // Starts as the item rather than null, so the final null check also proves that the handler
    // ran.
    SceneObject* seen = item;
    auto h = AdsManager::AddRewardHandler(VIDEOREWARD::UNLOCKSONG, 0, [&](SceneObject* src) {
        seen = src;
        return true;
    });
    ads->ShowRewardAds(VIDEOREWARD::UNLOCKSONG, item, true);
    SceneObject::Destroy(item);  // the list closed during the video
    RunSeconds(8);
    EXPECT_EQ(seen, nullptr);
    AdsManager::RemoveRewardHandler(h);
}

}  // namespace

namespace {
// The end-of-run interstitial comes at most once per AdsTime seconds of game clock: a request
// inside the pause is dropped and leaves the pause running; one after it starts a new pause.
TEST_F(AdsManagerTest, EndOfRunInterstitialWaitsItsPauseSinceTheLastAd) {
    RemoteVariables::AdsTime = 120;
    RunSeconds(1);
    // No frame runs after this, so the clock stands still and both requests are measured against
    // the same time. With a pause of 120 s, a gap of 100 is refused and adsTime stays as it was,
    // while 121 is accepted and moves adsTime to now.
    const float now = static_cast<float>(Time::time);
    ads->adsTime = now - 100;  // the last ad 100 s ago
    ads->RequestInterstitialVideo();
    EXPECT_FLOAT_EQ(ads->adsTime, now - 100);
    ads->adsTime = now - 121;
    ads->RequestInterstitialVideo();
    EXPECT_FLOAT_EQ(ads->adsTime, now);
}
}  // namespace
