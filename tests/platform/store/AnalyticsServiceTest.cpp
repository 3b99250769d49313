/*
 * Logs events through the static AnalyticsService and checks its two outputs: a file with one JSON
 * object per line, and a bounded list of recent events in memory. The list fills with or without
 * an open file. Both can outlive a single test, so the fixture clears the list before and after
 * and closes the file.
 */
#include "platform/store/AnalyticsService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {
class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        AnalyticsService::ClearRecent();
    }
    void TearDown() override {
        // Closed here, while dir still exists; members are destroyed after TearDown.
        AnalyticsService::Close();
        AnalyticsService::ClearRecent();
    }
    std::vector<nlohmann::json> ReadLines(const std::string& path) {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        // Throws on a line that is not valid JSON, which fails the test; a missing file gives an
        // empty list.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    TempDir dir;
};

TEST_F(AnalyticsServiceTest, AppendsOneFlushedLinePerEvent) {
    std::string path = dir.File("analytics.jsonl");
    // An existing line must survive Open, so the file has to be appended to, and the four lines
    // expected below include it.
    Files::WriteWhole(path, "{\"event\":\"earlier run\",\"params\":{},\"time\":1}\n");
    AnalyticsService::Open(path);
    double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    AnalyticsService::LogEvent("song_start", {{"song", "a.mp3"}, {"score", 12}});
    AnalyticsService::LogEvent("firstopen");
    // The byte 0xff is never valid in UTF-8, and the JSON library's dump throws on it by default;
    // the event must still give a line that parses.
    AnalyticsService::LogEvent("odd bytes", {{"path", std::string("bad \xff utf-8")}});

    // Read while still open: every line is already on disk.
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "earlier run");
    EXPECT_EQ(lines[1]["event"], "song_start");
    EXPECT_EQ(lines[1]["params"], nlohmann::json({{"song", "a.mp3"}, {"score", 12}}));
    EXPECT_TRUE(lines[1]["time"].is_number_float());
    EXPECT_NEAR(lines[1]["time"].get<double>(), before, 5.0);
    EXPECT_EQ(lines[2]["params"], nlohmann::json::object());
    EXPECT_EQ(lines[3]["event"], "odd bytes");
}

TEST_F(AnalyticsServiceTest, RecentKeepsTheLastEventsWithoutAFile) {
    EXPECT_FALSE(AnalyticsService::IsOpen());
    for (int i = 0; i < 250; ++i) AnalyticsService::LogEvent("e" + std::to_string(i), {{"i", i}});
    const auto& recent = AnalyticsService::Recent();
    ASSERT_EQ(recent.size(), AnalyticsService::kRecentMax);
    // With 250 events and e50 the oldest kept, the list holds 200, e50 to e249.
    EXPECT_EQ(recent.front()["event"], "e50");
    EXPECT_EQ(recent.back()["params"]["i"], 249);
    AnalyticsService::ClearRecent();
    EXPECT_TRUE(AnalyticsService::Recent().empty());
}

TEST_F(AnalyticsServiceTest, UnwritableFileIsLoggedAndEventsStillRecorded) {
    Log::StartCapture();
    AnalyticsService::Open(dir.File("missing/folder/analytics.jsonl"));
    EXPECT_FALSE(AnalyticsService::IsOpen());
    EXPECT_NE(Log::Captured().find("AnalyticsService.Open ex:"), std::string::npos);
    AnalyticsService::LogEvent("session");
    EXPECT_EQ(AnalyticsService::Recent().size(), 1u);
}
}  // namespace
