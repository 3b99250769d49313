#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// The whole binary played by the keyboard alone (--key), as a desktop player would.
namespace {
std::string Song() { return std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/notaderepudio.mp3"; }
std::string Read(const std::string& path) { return Files::ReadAll(path).value_or(""); }

// Hermetic: no content or settings server is reached.
std::vector<std::string> Offline() {
    return {"--set", "RemoteSettingsUrl=http://127.0.0.1:1/remote-settings.json", "--set",
            "DefaultConfigPath=http://127.0.0.1:1/", "--set", "DefaultDataPath=http://127.0.0.1:1/"};
}

std::string Fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

// The arrow presses that keep a key-driven finger on the recorded finger's path: each frame the
// key finger moves one step toward it (0.5 screen widths a second at 60 fps, as Input drags).
std::vector<std::string> KeysFollowing(const std::string& recording, int& pressFrame) {
    std::map<long, float> fingerAt;  // frame -> recorded finger x from that frame on
    pressFrame = -1;
    long last = 0;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("f") || !j.contains("ev")) continue;
        long f = j["f"].get<long>();
        last = std::max(last, f);
        for (const auto& e : j["ev"]) {
            std::string k = e["k"];
            if (k == "press" && pressFrame < 0) pressFrame = static_cast<int>(f);
            if ((k == "press" || k == "move") && pressFrame >= 0) fingerAt[f] = e["x"].get<float>();
        }
    }
    const double dt = 1.0 / 60;
    const float step = 0.5f * 540 * static_cast<float>(dt);
    // The key finger comes down the frame after the key: Space one frame before the press, held on.
    std::vector<std::string> keys{"--key", "Space@" + Fmt((pressFrame - 1) * dt) + ":1000"};
    float finger = 270, target = 270;
    int dir = 0;
    long runStart = 0;
    auto close = [&](long f) {
        if (dir != 0)
            keys.insert(keys.end(), {"--key", std::string(dir > 0 ? "Right" : "Left") + "@" + Fmt(runStart * dt) +
                                                  ":" + Fmt((f - runStart) * dt)});
    };
    for (long f = pressFrame + 1; f <= last; ++f) {
        auto it = fingerAt.upper_bound(f);
        if (it != fingerAt.begin()) target = std::prev(it)->second;
        int want = std::fabs(target - finger) <= step / 2 ? 0 : (target > finger ? 1 : -1);
        if (want != dir) {
            close(f);
            dir = want;
            runStart = f;
        }
        finger += static_cast<float>(dir) * step;
    }
    close(last + 1);
    return keys;
}

int LandingsBeforeDeath(const std::string& events, bool& died) {
    int n = 0;
    died = false;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"event\":\"death\"") != std::string::npos) {
            died = true;
            break;
        }
        if (line.find("\"event\":\"landing\"") != std::string::npos) ++n;
    }
    return n;
}
}  // namespace

TEST(KeyPlayTest, ScriptedArrowKeysSteerThroughASongSectionWithNoMiss) {
    TempDir dir;
    std::vector<std::string> base{"--headless", "--fps", "60", "--seconds", "14", "--seed", "11", "--song", Song(),
                                  "--bpm", "124", "--start", "0.6"};
    auto offline = Offline();
    base.insert(base.end(), offline.begin(), offline.end());
    // The autopilot's finger path, recorded, gives where the tiles are.
    auto pilot = base;
    pilot.insert(pilot.end(), {"--data-dir", dir.File("pilot"), "--autoplay", "--record-input", dir.File("pilot.rec")});
    ASSERT_EQ(RunGame(pilot), 0);
    int pressFrame = -1;
    auto keys = KeysFollowing(Read(dir.File("pilot.rec")), pressFrame);
    ASSERT_GT(pressFrame, 0);
    ASSERT_GT(keys.size(), 6u) << "the track turns: the keys must steer";
    auto played = base;
    played.insert(played.end(), {"--data-dir", dir.File("keys"), "--events", dir.File("keys.jsonl")});
    played.insert(played.end(), keys.begin(), keys.end());
    ASSERT_EQ(RunGame(played, dir.File("keys.err")), 0) << Read(dir.File("keys.err"));
    bool died = false;
    int landings = LandingsBeforeDeath(Read(dir.File("keys.jsonl")), died);
    // A section is 20 tiles; 14 s at 124 BPM is past the second.
    EXPECT_GE(landings, 25) << (died ? "missed a tile" : "too few landings");
    EXPECT_FALSE(died);
}

TEST(KeyPlayTest, MenuWalkByKeysFromHomeToARunAndBack) {
    TempDir dir;
    auto offline = Offline();
    std::vector<std::string> first{"--headless", "--seconds", "8", "--data-dir", dir.path()};
    first.insert(first.end(), offline.begin(), offline.end());
    ASSERT_EQ(RunGame(first), 0);  // the first start plays the tutorial; the next one opens home
    // The first key shows the ring on the first button; Up walks back from the end of the reading
    // order: the five tabs of the bottom bar, the sign-in, the song list and the event egg beside
    // it, then Play.
    std::vector<std::string> walk{"--headless", "--seconds", "24", "--data-dir", dir.path(), "--key", "Tab@4"};
    for (int i = 0; i < 9; ++i) walk.insert(walk.end(), {"--key", "Up@" + std::to_string(5 + i * 0.45)});
    walk.insert(walk.end(), {"--key", "Enter@9", "--key", "Space@13:2", "--key", "Escape@20", "--events",
                             dir.File("walk.jsonl")});
    walk.insert(walk.end(), offline.begin(), offline.end());
    ASSERT_EQ(RunGame(walk), 0);
    std::string log = Read(dir.File("log.txt"));
    log = log.substr(log.rfind("SceneManager.sceneLoaded Loading"));
    auto focused = log.rfind("UiFocus.Focus ", log.find("UiFocus.Click"));
    ASSERT_NE(focused, std::string::npos) << log;
    EXPECT_EQ(log.substr(focused, log.find('\n', focused) - focused), "UiFocus.Focus Play")
        << "the home screen's reading order changed: the walk expects Play just above the song list's row";
    std::string events = Read(dir.File("walk.jsonl"));
    auto play = events.find("\"scene\":\"Theme");
    ASSERT_NE(play, std::string::npos) << events;
    auto run = events.find("\"event\":\"run_start\"", play);
    EXPECT_NE(run, std::string::npos) << "Space started the run";
    EXPECT_NE(events.find("\"scene\":\"Home\"", play), std::string::npos) << "Escape went back home";
}
