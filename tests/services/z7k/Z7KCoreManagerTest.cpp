/*
 * Checks how Z7KCoreManager obtains its configuration record, announces it and applies it, and how
 * long its toast stays up. The fixture counts the notices and keeps the last record and success
 * flag, so a test builds a manager with Make, runs frames and then compares. Offline cases run on
 * engine seconds, while fetches from a FixtureServer wait in real time until the notice arrives.
 */
#include <gtest/gtest.h>

#include "menus/MenuTestBase.h"
#include "platform/core/OsServices.h"
#include "platform/ui/UiText.h"
#include "services/z7k/Z7KCoreManager.h"
#include "support/FixtureServer.h"

namespace {
using namespace com::Z7K::MobileThird;

class Z7KCoreManagerTest : public MenuTestBase {
protected:
    int notices = 0;
    // Starts true, so the cases that expect false pass only if a notice really set it.
    bool lastSuccess = true;
    Z7KConfigData last;
    Signal<const Z7KConfigData&, bool>::Id sub = 0;

    void SetUp() override {
        MenuTestBase::SetUp();
        // The handler captures this, so TearDown has to disconnect it before the fixture goes
        // away.
        sub = Z7KCoreManager::OnDownloadZ7KConfigCompleted.Connect([this](const Z7KConfigData& c, bool ok) {
            ++notices;
            lastSuccess = ok;
            last = c;
        });
    }
    void TearDown() override {
        Z7KCoreManager::OnDownloadZ7KConfigCompleted.Disconnect(sub);
        Log::SetQuiet(true);
        MenuTestBase::TearDown();
    }
    // The settings are stored before Create so that the manager finds them, and no frame runs
    // here, which lets a test still change configData before the announcement.
    Z7KCoreManager* Make(const std::string& url, bool online = true) {
        std::string error;
        DeploySettings::Set("Z7KConfigUrl", url, error);
        DeploySettings::Set("Z7KIsOnline", online ? "true" : "false", error);
        Z7KCoreManager* core = Z7KCoreManager::Create();
        core->textConfigDefault = "";  // only what the test serves
        return core;
    }
};

TEST_F(Z7KCoreManagerTest, OfflineAnnouncesTheConfiguredRecordOnceAfterOneSecondAndAppliesIt) {
    Z7KCoreManager* core = Make("", false);
    core->configData.TargetFrameRate = 30;
    core->configData.IsShowTextVersion = true;
    // 0.9 s and then 1.1 s in total bracket the one-second delay; the 3 s at the end would reveal
    // a repeated notice.
    RunSeconds(0.9);
    EXPECT_EQ(notices, 0);
    RunSeconds(0.2);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(lastSuccess);
    EXPECT_EQ(last.TargetFrameRate, 30);
    EXPECT_EQ(Time::targetFrameRate, 30);
    EXPECT_TRUE(core->versionText->gameObject()->activeSelf());
    EXPECT_EQ(core->versionText->text, "v" + OsServices::ApplicationVersion());
    RunSeconds(3);
    EXPECT_EQ(notices, 1);
}

TEST_F(Z7KCoreManagerTest, FetchedRecordKeepsDefaultsForMissingMembers) {
    FixtureServer server;
    server.Text("/z7k.json", R"({"IsDebug": false, "urlConfigAds": "ads.json"})");
    Make(server.Url("/z7k.json"));
    // Values that differ from the expected 60 and true, so the checks below prove that the record
    // was applied.
    Time::targetFrameRate = 144;
    OsServices::SetNeverSleep(false);
    ASSERT_TRUE(RunUntilReal([&] { return notices == 1; }));
    EXPECT_TRUE(lastSuccess);
    EXPECT_EQ(last.urlConfigAds, "ads.json");
    EXPECT_EQ(Time::targetFrameRate, 60);
    EXPECT_TRUE(OsServices::neverSleep());
}

TEST_F(Z7KCoreManagerTest, UnreadableRecordIsAnnouncedAsAFailedFetch) {
    FixtureServer server;
    server.Text("/z7k.json", "[1, 2");
    Z7KCoreManager* core = Make(server.Url("/z7k.json"));
    core->configData.urlConfigAds = "kept.json";
    ASSERT_TRUE(RunUntilReal([&] { return notices == 1; }));
    EXPECT_FALSE(lastSuccess) << "the managers still start, on the record in hand";
    EXPECT_EQ(last.urlConfigAds, "kept.json");
    // A dead server: the shipped text.
    notices = 0;
    // Removes the first manager so that the second Make starts without one; the count went back to
    // 0 because the wait looks for exactly 1.
    Z7KCoreManager::instance = nullptr;
    SceneObject::Destroy(core->gameObject());
    Engine::RunFrame();
    Z7KCoreManager* again = Make("http://127.0.0.1:1/z7k.json");
    again->textConfigDefault = R"({"urlConfigAds": "shipped.json"})";
    ASSERT_TRUE(RunUntilReal([&] { return notices == 1; }));
    EXPECT_TRUE(lastSuccess);
    EXPECT_EQ(last.urlConfigAds, "shipped.json");
}

TEST_F(Z7KCoreManagerTest, ToastShowsForTwoOrFourSeconds) {
    Z7KCoreManager* core = Make("", false);
    RunSeconds(0.1);
    EXPECT_FALSE(core->toastPopup->activeSelf()) << "hidden at start";
    core->Toast("Saved", true);
    EXPECT_TRUE(core->toastPopup->activeSelf());
    EXPECT_EQ(core->toastText->text, "Saved");
    RunSeconds(2.1);
    EXPECT_FALSE(core->toastPopup->activeSelf());
    core->Toast("Longer", false);
    RunSeconds(3);
    EXPECT_TRUE(core->toastPopup->activeSelf());
    // Shown 3 s into the four-second toast, which would end 1 s later. At 1.5 s the popup is still
    // up and at 2.1 s it is gone, so the newer two-second time replaced the old one.
    core->Toast("Newest");  // a newer notice keeps it up for its own time
    RunSeconds(1.5);
    EXPECT_TRUE(core->toastPopup->activeSelf());
    RunSeconds(0.6);
    EXPECT_FALSE(core->toastPopup->activeSelf());
}

}  // namespace
