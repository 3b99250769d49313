#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "content/CSVReader.h"
#include "support/MemoryLimit.h"

namespace {
using Fields = std::vector<std::string>;

// The reference: the line pattern run by std::regex, match after match.
Fields RegexSplit(const std::string& line) {
    static const std::regex re(R"re(((?=[,\r\n]+)|"(([^"]|"")+)"|([^,\r\n]+)),?)re");
    Fields out;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), re); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        if (m[2].matched)
            out.push_back(m[2].str());
        else if (m[4].matched)
            out.push_back(m[4].str());
        else
            out.emplace_back();
    }
    return out;
}

struct LineCase {
    const char* line;
    Fields fields;
};
}  // namespace

TEST(CSVReaderTest, SplitsLinesLikeThePattern) {
    const std::vector<LineCase> cases = {
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},         // a trailing comma adds nothing
        {"a,b\r", {"a", "b", ""}},    // a CR gives one more empty field
        {" a , b ", {" a ", " b "}},  // blanks stay
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"\"hi\"\"", "x"}},  // doubled quotes kept doubled
        {"\"\",x", {"\"\"", "x"}},                          // an empty quoted field is no quoted field
        {"\"a\"b,c", {"a", "b", "c"}},                      // text after the closing quote starts a new field
        {"\"unclosed,x", {"\"unclosed", "x"}},
        {"\"a\"\",b", {"a", "\"", "b"}},
        {",", {""}},
        {",,", {"", ""}},
        {"", {}},
        {"\r", {""}},
        {"\"a\r\nb\",c", {"a\r\nb", "c"}},  // a quoted field may hold line breaks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSVReader::SplitCsvLine(c.line, true), c.fields) << "line: " << c.line;
        EXPECT_EQ(RegexSplit(c.line), c.fields) << "reference, line: " << c.line;
    }
}

TEST(CSVReaderTest, MatchesThePatternOnRandomLines) {
    std::mt19937 gen(12345);
    const char alphabet[] = {'a', 'b', ' ', ',', '"', '"', '\r', '\n'};
    std::uniform_int_distribution<int> pick(0, sizeof(alphabet) - 1), len(0, 14);
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        for (int n = len(gen); n > 0; --n) line += alphabet[pick(gen)];
        ASSERT_EQ(CSVReader::SplitCsvLine(line, true), RegexSplit(line)) << "line: [" << line << "]";
    }
}

TEST(CSVReaderTest, SplitsAtBlanksWithoutCommaForm) {
    EXPECT_EQ(CSVReader::SplitCsvLine(" a\t b,,c ", false), (Fields{"a", "b", "c"}));
}

TEST(CSVReaderTest, GridHasSpareColumnAndRowAndSingleQuotes) {
    auto grid = CSVReader::SplitCsvGrid("Key,English\nA,\"x,y\"\nB,\"say \"\"hi\"\"\"\n\nC", true);
    ASSERT_EQ(CSVReader::Width(grid), 3u);
    ASSERT_EQ(CSVReader::Height(grid), 6u);
    ASSERT_TRUE(grid.Cell(1, 1) && grid.Cell(1, 2) && grid.Cell(0, 4));
    EXPECT_EQ(*grid.Cell(1, 1), "x,y");
    EXPECT_EQ(*grid.Cell(1, 2), "say \"hi\"");
    EXPECT_FALSE(grid.Cell(0, 3));  // empty line
    EXPECT_EQ(*grid.Cell(0, 4), "C");
    EXPECT_FALSE(grid.Cell(1, 4));  // short line
    EXPECT_FALSE(grid.Cell(2, 0));  // spare column
    EXPECT_FALSE(grid.Cell(0, 5));  // spare row
}

// A wide header over many empty lines: the grid holds the cells that exist, not width x lines.
TEST(CSVReaderTest, WideHeaderOverManyEmptyLinesCostsWhatTheTextCosts) {
    if (!AddressSpaceLimitWorks()) GTEST_SKIP() << "no address-space limit under the sanitizers";
    std::string text = "Key,English";
    for (int i = 0; i < 10000; ++i) text += ",L" + std::to_string(i);
    text += std::string(10000, '\n');
    EXPECT_TRUE(RunsWithinMemory(64u << 20, [&] {
        auto grid = CSVReader::SplitCsvGrid(text, true);
        if (CSVReader::Width(grid) != 10003 || CSVReader::Height(grid) != 10002) _exit(2);
        if (!grid.Cell(10001, 0) || grid.Cell(10001, 1) || grid.Cell(0, 10000)) _exit(2);
    }));
}

TEST(CSVReaderTest, GridOfEmptyTextHasOneSpareCell) {
    auto grid = CSVReader::SplitCsvGrid("", true);
    EXPECT_EQ(CSVReader::Width(grid), 1u);
    EXPECT_EQ(CSVReader::Height(grid), 2u);
}
