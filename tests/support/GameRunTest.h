#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// The real binary, headless, run several times on one data folder; the first run (the tutorial
// start) is made at set-up so the runs of a test are returning starts.
class GameRunTest : public ::testing::Test {
  protected:
    TempDir data;

    int Run(std::vector<std::string> extra) {
        std::vector<std::string> args{GameBinary(), "--headless", "--data-dir", data.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgramCode(args);
    }
    // The log of the last start only.
    std::string Log() const {
        std::string log = Files::ReadAll(data.File("log.txt")).value_or("");
        auto at = log.rfind("SceneManager.sceneLoaded Loading");
        return at == std::string::npos ? log : log.substr(at);
    }
    void SetUp() override { ASSERT_EQ(Run({"--seconds", "4"}), 0); }
};
