#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "support/Programs.h"
#include "support/TempDir.h"

namespace {
std::string Song() { return std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/notaderepudio.mp3"; }

std::string Read(const std::string& path) {
    auto text = Files::ReadAll(path);
    return text ? *text : std::string();
}

// The events file without the real times, which differ from run to run.
std::string ReadEvents(const std::string& path) {
    auto text = Files::ReadAll(path);
    if (!text) return {};
    std::string out;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object()) e.erase("since_start");
        out += e.dump() + "\n";
    }
    return out;
}

int Count(const std::string& events, const std::string& name) {
    int n = 0;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"" + name + "\"") != std::string::npos) ++n;
    return n;
}

class InputReplayTest : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<std::string> Run(const std::string& mode, const std::string& fps) {
        return {"--headless", "--fps",  fps,          "--seconds", "40",    "--song", Song(), "--bpm", "124",
                "--start",    "0.6",    "--autoplay=" + mode};
    }
};

// An autopilot run that dies, recorded, then replayed from the file alone: the same events file.
TEST_F(InputReplayTest, ReplayOfARunWithADeathGivesTheSameEventsFile) {
    auto rec = Run("miss:20", "60");
    rec.insert(rec.end(), {"--data-dir", dir.File("d1"), "--events", dir.File("rec.jsonl"), "--record-input",
                           dir.File("in.jsonl")});
    ASSERT_EQ(RunGame(rec), 0);
    ASSERT_EQ(RunGame({"--replay", dir.File("in.jsonl"), "--data-dir", dir.File("d2"), "--events", dir.File("rep.jsonl")}),
              0);
    std::string recorded = ReadEvents(dir.File("rec.jsonl")), replayed = ReadEvents(dir.File("rep.jsonl"));
    EXPECT_GE(Count(recorded, "landing"), 20);
    EXPECT_EQ(Count(recorded, "death"), 1);
    EXPECT_EQ(recorded, replayed);
}

// The first start's run (the tutorial song): a death, a revive by video clicked by name on the
// revive offer, a second death and the results, recorded and replayed: the same events file.
TEST_F(InputReplayTest, ReplayOfARunWithARevive) {
    // No content server: the catalogue and song addresses lead nowhere, the packaged song plays.
    ASSERT_EQ(RunGame({"--headless", "--seconds", "30", "--data-dir", dir.File("d1"), "--set",
                       "DefaultConfigPath=file:///nonexistent/songconfig.json", "--set",
                       "DefaultDataPath=file:///nonexistent/", "--set", "Z7KConfigUrl=", "--set", "AdKitOutcome=watch",
                       "--autoplay=miss:15", "--click", "continueButton@0", "--events", dir.File("rec.jsonl"),
                       "--record-input", dir.File("in.jsonl")}),
              0);
    ASSERT_EQ(RunGame({"--replay", dir.File("in.jsonl"), "--data-dir", dir.File("d2"), "--events", dir.File("rep.jsonl")}),
              0);
    std::string recorded = ReadEvents(dir.File("rec.jsonl")), replayed = ReadEvents(dir.File("rep.jsonl"));
    EXPECT_EQ(Count(recorded, "death"), 2);
    EXPECT_EQ(Count(recorded, "revive_video"), 1);
    EXPECT_EQ(Count(recorded, "continue"), 1);
    EXPECT_EQ(Count(recorded, "results"), 1);
    EXPECT_GE(Count(recorded, "landing"), 30);
    EXPECT_EQ(recorded, replayed);
}

// The frame durations come from the file, not from the replaying clock: a run recorded at 30
// frames a second replays the same on the default 60 once its --fps is taken out of the set-up.
TEST_F(InputReplayTest, FrameDurationsComeFromTheRecording) {
    auto rec = Run("perfect", "30");
    rec[4] = "12";  // --seconds
    rec.insert(rec.end(), {"--data-dir", dir.File("d1"), "--events", dir.File("rec.jsonl"), "--record-input",
                           dir.File("in.jsonl")});
    ASSERT_EQ(RunGame(rec), 0);
    std::ifstream in(dir.File("in.jsonl"));
    std::string header, rest, line;
    std::getline(in, header);
    while (std::getline(in, line)) rest += line + "\n";
    auto h = nlohmann::json::parse(header);
    nlohmann::json args = nlohmann::json::array();
    for (std::size_t i = 0; i < h["args"].size(); ++i) {
        if (h["args"][i] == "--fps") {
            ++i;
            continue;
        }
        args.push_back(h["args"][i]);
    }
    h["args"] = args;
    std::ofstream(dir.File("in60.jsonl")) << h.dump() << "\n" << rest;
    ASSERT_EQ(RunGame({"--replay", dir.File("in60.jsonl"), "--data-dir", dir.File("d2"), "--events",
                       dir.File("rep.jsonl")}),
              0);
    std::string recorded = ReadEvents(dir.File("rec.jsonl"));
    EXPECT_GE(Count(recorded, "landing"), 15);
    EXPECT_EQ(recorded, ReadEvents(dir.File("rep.jsonl")));
}

TEST_F(InputReplayTest, BadRecordingsAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {{"", "is empty"},
                 {"{\"args\":[]}\n", "not an input recording"},
                 {"{\"input_recording\":1}\n{\"f\":\"x\"}\n", "no frame number"},
                 {"{\"input_recording\":1}\n{\"f\":3,\"ev\":[{\"k\":\"jump\"}]}\n", "unknown input"},
                 {"not json\n", "not a JSON object"}};
    for (const Case& c : cases) {
        std::ofstream(dir.File("bad.jsonl")) << c.text;
        ASSERT_EQ(RunGame({"--replay", dir.File("bad.jsonl"), "--data-dir", dir.File("d")}, dir.File("err.txt")), 2)
            << c.text;
        EXPECT_NE(Read(dir.File("err.txt")).find(c.reason), std::string::npos) << Read(dir.File("err.txt"));
    }
    EXPECT_EQ(RunGame({"--replay", dir.File("missing.jsonl")}, dir.File("err.txt")), 2);
    EXPECT_EQ(RunGame({"--replay", dir.File("bad.jsonl"), "--autoplay"}, dir.File("err.txt")), 2);
}
}  // namespace
