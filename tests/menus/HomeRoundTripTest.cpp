#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "progress/CONFIG_STRING.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

// The real binary, headless on the packaged content: a first start (the tutorial run) makes the
// next start a returning one that opens the home scene.
class HomeRoundTripTest : public ::testing::Test {
  protected:
    TempDir data;
    std::string bin = GameBinary();

    int Run(std::vector<std::string> extra) {
        std::vector<std::string> args{bin, "--headless", "--data-dir", data.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgramCode(args);
    }
    std::string Log() const { return Files::ReadAll(data.File("log.txt")).value_or(""); }
    void SetUp() override { ASSERT_EQ(Run({"--seconds", "4"}), 0); }
};

TEST_F(HomeRoundTripTest, PlayFromHomeAndBackResumesTheMenuMusicWhereItStopped) {
    // Play at 5 s (the button's pixel on a 540 x 960 window), back key in play at 9 s.
    ASSERT_EQ(Run({"--seconds", "13", "--tap", "270,695@5", "--back", "9"}), 0);
    std::string log = Log();
    log = log.substr(log.rfind("SceneManager.sceneLoaded Loading"));  // this start only
    auto home1 = log.find("SceneManager.sceneLoaded Home");
    ASSERT_NE(home1, std::string::npos) << log;
    auto music1 = log.find("GroundMusic.PlayMusic song:notaderepudio.mp3 at:0.000000 volume:0.4", home1);
    ASSERT_NE(music1, std::string::npos) << log;
    auto stop = log.find("GroundMusic.StopMusic at:", music1);
    ASSERT_NE(stop, std::string::npos) << log;
    const float stoppedAt = std::stof(log.substr(stop + std::string("GroundMusic.StopMusic at:").size()));
    EXPECT_GT(stoppedAt, 1.0f);
    auto play = log.find("SceneManager.sceneLoaded Theme", stop);
    ASSERT_NE(play, std::string::npos) << log;
    auto home2 = log.find("SceneManager.sceneLoaded Home", play);
    ASSERT_NE(home2, std::string::npos) << log;
    const std::string resumed = "GroundMusic.PlayMusic song:notaderepudio.mp3 at:";
    auto music2 = log.find(resumed, home2);
    ASSERT_NE(music2, std::string::npos) << log;
    EXPECT_FLOAT_EQ(std::stof(log.substr(music2 + resumed.size())), stoppedAt);
}

TEST_F(HomeRoundTripTest, ExitQuestionYesSavesAndEndsTheRun) {
    // Back at 5 s opens the question; "Yes" at 6 s; the run would otherwise last 30 s.
    ASSERT_EQ(Run({"--seconds", "30", "--back", "5", "--tap", "173,571@6"}), 0);
    std::string log = Log();
    EXPECT_NE(log.find("ExitPopUp.QuitApplication"), std::string::npos) << log;
    EXPECT_EQ(log.find("GroundMusic.PlayMusic", log.find("ExitPopUp.QuitApplication")), std::string::npos);
    // The session's time went into the store when it ended, at the Yes (6 s of the virtual
    // clock), not when the 30 seconds ran out.
    SettingsStore::Open(data.File("prefs.db"));
    const float session = SettingsStore::GetFloat(CONFIG_STRING::Session_Duration, -1);
    SettingsStore::Close();
    EXPECT_GT(session, 5.5f);
    EXPECT_LT(session, 7.0f);
}

TEST_F(HomeRoundTripTest, ClicksByButtonNameReachTheScreensAndAMissingOneIsLogged) {
    // Settings waits for the home scene; Play follows the Home tab back; Nope never exists.
    ASSERT_EQ(Run({"--seconds", "10", "--click", "Settings@1", "--click", "Home@5.5", "--click", "Play@6",
                   "--click", "Nope@6"}),
              0);
    std::string log = Log();
    log = log.substr(log.rfind("SceneManager.sceneLoaded Loading"));
    auto home = log.find("SceneManager.sceneLoaded Home");
    auto settings = log.find("NamedClicks.Click Settings");
    ASSERT_NE(settings, std::string::npos) << log;
    EXPECT_GT(settings, home) << "waited for the button to exist";
    auto play = log.find("NamedClicks.Click Play");
    ASSERT_NE(play, std::string::npos) << log;
    EXPECT_NE(log.find("SceneManager.sceneLoaded Theme", play), std::string::npos) << log;
    EXPECT_NE(log.find("NamedClicks.Pending Nope@6 not clicked"), std::string::npos) << log;
}

}  // namespace
