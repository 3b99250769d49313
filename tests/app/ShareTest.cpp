#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// The results screen's Share in the whole game: the picture lands in the player's pictures
// folder, the share text goes to the clipboard, and a notice says so.
TEST(ShareTest, ResultsShareSavesThePictureAndPutsTheDefaultMessageOnTheClipboard) {
    TempDir dir;
    const std::string pictures = dir.File("Pictures");
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    const std::vector<std::string> offline{"--set", "RemoteSettingsUrl=http://127.0.0.1:1/remote-settings.json",
                                           "--set", "DefaultConfigPath=http://127.0.0.1:1/", "--set",
                                           "DefaultDataPath=http://127.0.0.1:1/"};
    std::vector<std::string> first{"--headless", "--seconds", "8", "--data-dir", dir.File("data")};
    first.insert(first.end(), offline.begin(), offline.end());
    ASSERT_EQ(RunGame(first), 0);  // the tutorial start; the next one opens home
    // Two shares in quick succession both run.
    std::vector<std::string> run{"--headless", "--seconds", "20", "--data-dir", dir.File("data"), "--click", "Play@4",
                                 "--autoplay=miss:3", "--click", "Share@9", "--click", "Share@9.3",
                                 "--screenshot", dir.File("notice.png") + "@9.6"};
    run.insert(run.end(), offline.begin(), offline.end());
    ASSERT_EQ(RunGame(run), 0);
    std::vector<std::string> saved;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(pictures + "/beatbounce", ec))
        if (f.path().extension() == ".png") saved.push_back(f.path().filename().string());
    ASSERT_EQ(saved.size(), 2u) << "each share saves its own picture";
    for (const auto& name : saved) {
        EXPECT_EQ(name.rfind("beatbounce-", 0), 0u) << name;
        auto bytes = Files::ReadAll(pictures + "/beatbounce/" + name).value_or("");
        EXPECT_GT(bytes.size(), 1000u);
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
    }
    std::string log = Files::ReadAll(dir.File("data/log.txt")).value_or("");
    // The packaged link is the game's own page, which a desktop player can open.
    EXPECT_NE(log.find("clipboard:Join with me and play Beat Bounce at here https://beatbounce.example/"),
              std::string::npos)
        << log;
    EXPECT_TRUE(Files::Exists(dir.File("notice.png")));
}
