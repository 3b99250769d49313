#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "progress/CONFIG_STRING.h"
#include "progress/CoreData.h"
#include "support/GameRunTest.h"

namespace {

// The real binary, headless on the packaged content: the Shop from the top bar, its
// free-diamonds button, and the video behind it as the ad kit's deployment keys set it.
class ShopRoundTripTest : public GameRunTest {
  protected:
    int Diamonds() {
        SettingsStore::Open(data.File("prefs.db"));
        CoreData fresh;  // a balance never stored is the starting one
        int n = SettingsStore::GetInt(CONFIG_STRING::Diamonds, fresh.diamonds);
        SettingsStore::Close();
        return n;
    }
};

TEST_F(ShopRoundTripTest, FreeDiamondsPayOnlyForAWatchedVideo) {
    struct Case {
        const char* outcome;
        const char* fill;
        int gain;
    };
    const Case cases[] = {{"watch", "1", 20}, {"close", "1", 0}, {"watch", "0", 0}};
    for (const Case& c : cases) {
        const int before = Diamonds();
        ASSERT_EQ(Run({"--seconds", "16", "--set", std::string("AdKitOutcome=") + c.outcome, "--set",
                       std::string("AdKitFill=") + c.fill, "--click", "Shop@5", "--click", "FreeDiamonds@6"}),
                  0);
        const std::string log = Log();
        SCOPED_TRACE(std::string(c.outcome) + " fill " + c.fill + "\n" + log);
        EXPECT_NE(log.find("NamedClicks.Click FreeDiamonds"), std::string::npos);
        EXPECT_EQ(Diamonds(), before + c.gain);
        if (std::string(c.fill) == "0") {
            // Waited behind the overlay, tried once more, then told the player.
            EXPECT_NE(log.find("AdsManager.ShowRewardAds type:GETDIAMOND wait:false"), std::string::npos);
            EXPECT_NE(log.find("Util.ShowMessage msg:VideoError: Can't fill"), std::string::npos);
        } else {
            EXPECT_NE(log.find("AdKit.Show rewarded"), std::string::npos);
        }
    }
}

}  // namespace
