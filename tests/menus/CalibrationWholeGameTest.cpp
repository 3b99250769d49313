#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

// The calibration screen in the real binary, headless: each press of a play key (which also
// holds the keyboard's finger down on the screen) or touch on the card is one tap.
class CalibrationWholeGameTest : public ::testing::Test {
  protected:
    TempDir data;
    std::string bin = GameBinary();

    // Settings -> Calibrate, then `taps` inputs 0.6 s apart: keys and touches in turn.
    std::string RunWithTaps(int taps) {
        std::vector<std::string> args{bin, "--headless", "--data-dir", data.path(), "--seconds", "20",
                                      "--click", "Settings@3", "--click", "Calibrate@3.5"};
        const char* keys[] = {"Space", "Enter", "A", "Right"};
        for (int i = 0; i < taps; ++i) {
            const std::string at = std::to_string(5 + 0.6 * i);
            if (i % 5 == 4)
                args.insert(args.end(), {"--tap", "270,500@" + at});
            else
                args.insert(args.end(), {"--key", std::string(keys[i % 4]) + "@" + at});
        }
        EXPECT_EQ(RunProgramCode(args), 0);
        std::string log = Files::ReadAll(data.File("log.txt")).value_or("");
        return log.substr(log.rfind("SceneManager.sceneLoaded Loading"));  // this start only
    }
    void SetUp() override { ASSERT_EQ(RunProgramCode({bin, "--headless", "--data-dir", data.path(), "--seconds", "4"}), 0); }
};

TEST_F(CalibrationWholeGameTest, EveryKeyPressOrTouchIsOneTap) {
    std::string log = RunWithTaps(15);
    ASSERT_NE(log.find("NamedClicks.Click Calibrate"), std::string::npos) << log;
    EXPECT_EQ(log.find("Calibration.Result"), std::string::npos) << "15 inputs ended the 16-tap session:\n" << log;
    log = RunWithTaps(16);
    EXPECT_NE(log.find("Calibration.Result"), std::string::npos) << log;
}
}  // namespace
