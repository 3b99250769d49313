/*
 * Checks that purchases, choices and gifts survive from one start of the game to the next. Each
 * Run is a separate process that works through timed clicks and then exits; the test reads its log
 * and opens the same settings database to see what was kept. Runs within a test share one data
 * directory, so their order matters: a later run begins with the diamonds, balls and gift times
 * the earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/render/Picture.h"
#include "platform/store/SettingsStore.h"
#include "progress/CONFIG_STRING.h"
#include "support/GameRunTest.h"

namespace {

// The real binary, headless on the packaged content: buying and choosing balls and themes by
// clicks, and the gifts over a device clock moved by ClockOffsetHours.
class CollectionsRoundTripTest : public GameRunTest {
  protected:
    // Holds the database open just for the length of the call, so it is closed again before the
    // next Run starts the game on it. The callable must return a value, since its result is kept
    // in a variable across Close.
    template <typename F>
    auto Store(F f) {
        SettingsStore::Open(data.File("prefs.db"));
        auto r = f();
        SettingsStore::Close();
        return r;
    }
    // Returns def when the key is not stored. Checks pass -1, which matches none of the expected
    // values, so a missing key fails the test.
    int Int(const char* key, int def) {
        return Store([&] { return SettingsStore::GetInt(key, def); });
    }
    void SetDiamonds(int n) {
        // The 0 is there because Store needs a result to hand back.
        Store([&] { SettingsStore::SetInt(CONFIG_STRING::Diamonds, n); return 0; });
    }
};

TEST_F(CollectionsRoundTripTest, ABoughtBallIsTheBallOfTheNextRun) {
    SetDiamonds(100);
    // The number after each @ is a time in seconds. The clicks are a second apart and in the order
    // a player needs: tab, ball, purchase, choice, play.
    ASSERT_EQ(Run({"--seconds", "14", "--click", "Balls@4", "--click", "Ball3@5", "--click", "BuyDiamonds@6",
                   "--click", "Select@7", "--click", "Play@8", "--autoplay"}),
              0);
    const std::string log = Log();
    SCOPED_TRACE(log);
    EXPECT_NE(log.find("BallList.UnlockBall id:3"), std::string::npos);
    // A ball costs 20 here, so 100 diamonds become 80.
    EXPECT_EQ(Int(CONFIG_STRING::Diamonds, -1), 80);
    EXPECT_EQ(Int(CONFIG_STRING::SelectedBall, -1), 3);
    EXPECT_NE(log.find("SceneManager.sceneLoaded Theme"), std::string::npos);
    const auto dressed = log.find("ThemeLook.DressScene theme:");
    ASSERT_NE(dressed, std::string::npos);
    // The search starts at the dressing entry, so text logged earlier, while the ball was being
    // bought, cannot satisfy it.
    EXPECT_NE(log.find(" ball:3", dressed), std::string::npos);
}

TEST_F(CollectionsRoundTripTest, AWatchedVideoUnlocksAVideoBall) {
    // The setting makes the ad count as watched. There is no Select click in this run, so the
    // unlock itself must also choose ball 7.
    ASSERT_EQ(Run({"--seconds", "16", "--set", "AdKitOutcome=watch", "--click", "Balls@4", "--click", "Ball7@5",
                   "--click", "BuyVideo@6"}),
              0);
    SCOPED_TRACE(Log());
    EXPECT_NE(Log().find("BallList.UnlockBall id:7"), std::string::npos);
    EXPECT_EQ(Int(CONFIG_STRING::SelectedBall, -1), 7);
}

TEST_F(CollectionsRoundTripTest, ABoughtThemeIsTheSceneItsSongsOpenIn) {
    SetDiamonds(100);
    // The first card after the default theme (5) is theme 0, open; the next, theme 1, is for sale.
    ASSERT_EQ(Run({"--seconds", "16", "--click", "Themes@4", "--click", "Next@5", "--click", "Next@6",
                   "--click", "BuyDiamonds@7", "--click", "Home@8", "--click", "Play@9", "--autoplay"}),
              0);
    const std::string log = Log();
    SCOPED_TRACE(log);
    EXPECT_NE(log.find("ThemeItem.PayDiamonds id:1"), std::string::npos);
    EXPECT_EQ(Int(CONFIG_STRING::Diamonds, -1), 80);
    EXPECT_NE(log.find("SceneManager.sceneLoaded Theme1"), std::string::npos);
}

TEST_F(CollectionsRoundTripTest, DailyGiftOverAMovedClock) {
    // The hours are an offset from the real clock and do not add up from run to run: 0, 24 and 48
    // give three days in a row.
    auto day = [&](double hours, bool claim) {
        std::vector<std::string> args{"--seconds", "7", "--set", "DailyGiftOnStart=true", "--set",
                                      "ClockOffsetHours=" + std::to_string(hours)};
        if (claim) args.insert(args.end(), {"--click", "Claim@4"});
        EXPECT_EQ(Run(args), 0);
        return Log();
    };
    // Uses 15 when no balance is stored yet. From there the three gifts lead to 25, 45 and 75.
    int diamonds = Int(CONFIG_STRING::Diamonds, 15);
    const int pays[] = {10, 20, 30};
    for (int d = 0; d < 3; ++d) {
        std::string log = day(24.0 * d, true);
        SCOPED_TRACE(log);
        EXPECT_NE(log.find("DailyGift.Claim day:" + std::to_string(d + 1)), std::string::npos);
        diamonds += pays[d];
        EXPECT_EQ(Int(CONFIG_STRING::Diamonds, -1), diamonds);
    }
    // The clock set back a day: no popup, nothing paid.
    std::string log = day(24.0, true);
    // The last claim was made at 48 hours, so 24 lies before it. The claim click has no gift popup
    // to land on, and the run must still exit with 0.
    EXPECT_EQ(log.find("DailyGift.Start"), std::string::npos) << log;
    EXPECT_EQ(Int(CONFIG_STRING::Diamonds, -1), diamonds);
    // A missed day: day 1 again.
    log = day(24.0 * 4, true);
    // Going from 48 to 96 hours skips a whole day and breaks the streak. The space after the 1
    // keeps a two-digit day from matching.
    EXPECT_NE(log.find("DailyGift.Claim day:1 "), std::string::npos) << log;
}

TEST_F(CollectionsRoundTripTest, HourlyGiftPaysOncePerHalfHour) {
    const int before = Int(CONFIG_STRING::Diamonds, 15);
    // The second click comes one second after the first and must pay nothing, so the run adds 5
    // and not 10.
    ASSERT_EQ(Run({"--seconds", "9", "--click", "FreeGift@4", "--click", "HOURLY@5", "--click", "HOURLY@6"}), 0);
    EXPECT_EQ(Int(CONFIG_STRING::Diamonds, -1), before + 5);
    // A quarter of an hour after the first claim is still too early, even in a new process, so the
    // waiting time must have been stored.
    ASSERT_EQ(Run({"--seconds", "8", "--set", "ClockOffsetHours=0.25", "--click", "FreeGift@4", "--click", "HOURLY@5"}), 0);
    EXPECT_EQ(Int(CONFIG_STRING::Diamonds, -1), before + 5);
    // 0.51 hours is 30.6 minutes, just past the half hour, so a second 5 is paid.
    ASSERT_EQ(Run({"--seconds", "8", "--set", "ClockOffsetHours=0.51", "--click", "FreeGift@4", "--click", "HOURLY@5"}), 0);
    EXPECT_EQ(Int(CONFIG_STRING::Diamonds, -1), before + 10);
}

}  // namespace

namespace {

// The screens at the look size, written next to the test binary for a look: the balls tab, the
// themes carousel between two cards, the daily gift on day 3 and the free gifts.
TEST_F(CollectionsRoundTripTest, ScreensAtTheLookSize) {
    const std::string dir = BEATBOUNCE_BINARY_DIR;
    ASSERT_EQ(Run({"--seconds", "8", "--click", "Claim@4", "--click", "Balls@5", "--click", "Ball10@6", "--screenshot",
                   dir + "/collections_balls.png@7.5", "--set", "DailyGiftOnStart=true"}),
              0);
    // This run takes no picture but is needed: it claims day 2, so that the next one, at 48 hours,
    // shows day 3 still unclaimed.
    ASSERT_EQ(Run({"--seconds", "7", "--set", "DailyGiftOnStart=true", "--set", "ClockOffsetHours=24", "--click",
                   "Claim@4"}),
              0);
    ASSERT_EQ(Run({"--seconds", "6", "--set", "DailyGiftOnStart=true", "--set", "ClockOffsetHours=48", "--screenshot",
                   dir + "/collections_daily_day3.png@5"}),
              0);
    // The picture is taken 0.15 seconds after the Next click, while the strip is still moving
    // between two cards.
    ASSERT_EQ(Run({"--seconds", "8", "--click", "Themes@4", "--click", "Next@6", "--screenshot",
                   dir + "/collections_themes_mid.png@6.15", "--click", "FreeGift@6.6", "--screenshot",
                   dir + "/collections_free_gifts.png@7.8"}),
              0);
    // Confirms that each file loads and measures 540 by 960; how the screens look is left to the
    // eye.
    for (const char* name : {"balls", "daily_day3", "themes_mid", "free_gifts"}) {
        PicturePtr shot = Picture::Load(dir + "/collections_" + name + ".png");
        ASSERT_TRUE(shot) << name;
        EXPECT_EQ(shot->width(), 540) << name;
        EXPECT_EQ(shot->height(), 960) << name;
    }
}

}  // namespace
