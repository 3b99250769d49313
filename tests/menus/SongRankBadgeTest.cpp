#include <gtest/gtest.h>

#include <string>

#include "platform/core/Files.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// An open song's row carries its leaderboard rank badge ("--" without a signed-in player's
// rank), and the badge opens the song's board.
TEST(SongRankBadgeTest, OpenRowsBadgeOpensTheSongsBoard) {
    TempDir dir;
    const std::vector<std::string> offline{"--set", "RemoteSettingsUrl=http://127.0.0.1:1/remote-settings.json",
                                           "--set", "DefaultConfigPath=http://127.0.0.1:1/", "--set",
                                           "DefaultDataPath=http://127.0.0.1:1/"};
    std::vector<std::string> first{"--headless", "--seconds", "8", "--data-dir", dir.path()};
    first.insert(first.end(), offline.begin(), offline.end());
    ASSERT_EQ(RunGame(first), 0);  // the tutorial start; the next one opens home
    std::vector<std::string> run{"--headless", "--seconds", "10", "--data-dir", dir.path(), "--click", "SongList@4",
                                 "--click", "Rank notaderepudio.mp3@5", "--click", "Close@6.5"};
    run.insert(run.end(), offline.begin(), offline.end());
    ASSERT_EQ(RunGame(run), 0);
    std::string log = Files::ReadAll(dir.File("log.txt")).value_or("");
    log = log.substr(log.rfind("SceneManager.sceneLoaded Loading"));
    auto badge = log.find("NamedClicks.Click Rank notaderepudio.mp3");
    ASSERT_NE(badge, std::string::npos) << log;
    EXPECT_NE(log.find("NamedClicks.Click Close", badge), std::string::npos) << "the board popup opened: " << log;
}
