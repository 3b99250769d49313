#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(Files::ReadAll(path).value_or(""));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // Lines of earlier tests in this process (kept until a file is set) and their counts go.
        Log::SetFile(dir.File("earlier.txt"));
        Log::CloseFile();
    }
    void TearDown() override { Log::CloseFile(); }
    TempDir dir;
};

// A flood of one kind of line (a catalogue of rejected records) writes a few of them and one
// line that counts the rest; other kinds still get through.
TEST_F(LogTest, RepeatedLinesAreSummarised) {
    const std::string path = dir.File("log.txt");
    Log::SetFile(path);
    for (int i = 0; i < 100000; ++i)
        Log::Line("RemoteFilesData.ParseCatalogue skipped a record whose path is no file name: \"../" +
                  std::to_string(i) + "\"");
    Log::Line("RemoteFilesData.LoadConfigData configFileName:songconfig.json");
    Log::CloseFile();
    auto lines = Lines(path);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Log::kRepeatLimit) + 2);
    EXPECT_EQ(lines[Log::kRepeatLimit], "RemoteFilesData.LoadConfigData configFileName:songconfig.json");
    EXPECT_EQ(
        lines.back(),
        "Log: " + std::to_string(100000 - Log::kRepeatLimit) +
            " more lines like \"RemoteFilesData.ParseCatalogue skipped a record whose path is no file name\" "
            "left out");
    EXPECT_LT(std::filesystem::file_size(path), 64u * 1024);
}

// However much is written, log.txt stays under its cap; the previous part is kept as log.txt.1.
// A start over a large log begins a fresh file.
TEST_F(LogTest, TheFileIsCappedAndRotated) {
    const std::string path = dir.File("log.txt");
    Log::SetFile(path);
    const std::string filler(3000, 'x');
    for (int i = 0; i < 3000; ++i) Log::Line("Kind" + std::to_string(i) + ": " + filler);  // ~9 MB
    Log::Line("Last: " + std::string(10000, 'y'));  // over the line cap
    Log::CloseFile();
    EXPECT_LE(std::filesystem::file_size(path), Log::kFileCap);
    ASSERT_TRUE(Files::Exists(path + ".1"));
    EXPECT_LE(std::filesystem::file_size(path + ".1"), Log::kFileCap);
    auto lines = Lines(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Last: yyy", 0), 0u);
    EXPECT_LT(lines.back().size(), Log::kLineCap + 100);

    ASSERT_TRUE(Files::WriteWhole(path, std::string(Log::kFileCap - 10, 'o') + "\n"));
    Log::SetFile(path);
    Log::Line("next start");
    Log::CloseFile();
    EXPECT_EQ(Lines(path), std::vector<std::string>{"next start"});
}
}  // namespace
