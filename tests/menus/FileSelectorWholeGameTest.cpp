#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/store/SettingsStore.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {

// The moment of a log line "<head> at <seconds>", or -1.
double ClickedAt(const std::string& log, const std::string& head) {
    const auto at = log.find(head + " at ");
    if (at == std::string::npos) return -1;
    return std::atof(log.c_str() + at + head.size() + 4);
}

// The real binary, headless, its file browser over a music folder of ten thousand songs (empty
// files: listing them is the point), on a device past its first start.
TEST(FileSelectorWholeGameTest, AFolderOfTenThousandSongsOpensScrollsAndItsLastRowsAnswerClicks) {
    TempDir music, device;
    for (const char* folder : {"Album B", "Album A"}) std::filesystem::create_directories(music.File(folder));
    for (int i = 1; i <= 10000; ++i) std::ofstream(music.File("track " + std::to_string(i) + ".mp3"));
    const std::vector<std::string> base = {"--headless", "--data-dir", device.path(), "--set",
                                           "MusicFolder=" + music.path()};
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(args);
    };
    ASSERT_EQ(run({"--seconds", "4"}), 0);  // the first start (the tutorial)
    // The browser opens in the music folder whatever other roots this machine has.
    ASSERT_TRUE(SettingsStore::Open(device.File("prefs.db")));
    SettingsStore::SetString("CurrentFolder", music.path());
    SettingsStore::Close();
    // A first row by name; then the focus ring down through the first rows and back up, wrapping
    // from the top button to the very last row, which scrolls the list to its end. The click on a
    // row near the end waits until that row is in view.
    ASSERT_EQ(run({"--seconds", "14", "--click", "Claim@3", "--click", "SongList@4", "--click", "Button1@5",
                   "--click", "track 1.mp3@6", "--click", "No@6.5", "--click", "track 9995.mp3@6.8", "--key", "Tab@7",
                   "--key", "Down@7.2", "--key", "Down@7.4", "--key", "Down@7.6", "--key", "Down@7.8", "--key",
                   "Up@8", "--key", "Up@8.2", "--key", "Up@8.4", "--key", "Up@8.6", "--key", "Up@8.8", "--click",
                   "Yes@10"}),
              0);
    std::string log = Files::ReadAll(device.File("log.txt")).value_or("");
    log = log.substr(log.rfind("SceneManager.sceneLoaded Loading"));
    ASSERT_GE(ClickedAt(log, "NamedClicks.Click track 1.mp3"), 6) << log;
    // Folders first, then the songs in their natural order.
    std::vector<std::string> focused;
    for (std::size_t at = log.find("UiFocus.Focus "); at != std::string::npos; at = log.find("UiFocus.Focus ", at + 1))
        focused.push_back(log.substr(at + 14, log.find('\n', at) - at - 14));
    const std::vector<std::string> want = {"Close",   "Up",    "Album A", "Album B",        "track 1.mp3",
                                           "Album B", "Album A", "Up",    "Close",   "track 10000.mp3"};
    EXPECT_EQ(focused, want) << log;
    // Not clickable before the list reached it, clicked as soon as it was in view.
    const double far = ClickedAt(log, "NamedClicks.Click track 9995.mp3");
    EXPECT_GE(far, 8.8) << log;
    EXPECT_LT(far, 9.5) << log;
    // Asked for, then refused as no song at all: that very file was chosen.
    const auto refused = log.find("FileSelector.Import ex:");
    ASSERT_NE(refused, std::string::npos) << log;
    const std::string line = log.substr(refused, log.find('\n', refused) - refused);
    EXPECT_TRUE(line.ends_with("/track 9995.mp3")) << line;
}

}  // namespace
