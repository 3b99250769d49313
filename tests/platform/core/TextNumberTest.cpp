/*
 * Runs tables of texts through the number conversions and compares the results, with std::nullopt
 * marking text that must be refused whole rather than read up to its first bad character.
 */
#include "platform/core/TextNumber.h"

#include <gtest/gtest.h>

namespace {
TEST(TextNumberTest, IntTakesWholeDecimalsOnly) {
    struct Case {
        const char* text;
        std::optional<int> want;
    };
    // 2147483647 is the largest 32-bit int, so one more must give nullopt instead of wrapping or
    // clamping.
    const Case cases[] = {
        {"42", 42},         {"-7", -7},         {" 3 ", 3},           {"+5", 5},
        {"2147483647", 2147483647},             {"2147483648", std::nullopt},
        {"3.0", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt}, {"", std::nullopt},
        {"  ", std::nullopt},  {"12abc", std::nullopt}, {"+-1", std::nullopt}, {"true", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TextNumber::ToInt(c.text), c.want) << '"' << c.text << '"';
}

TEST(TextNumberTest, FloatTakesFiniteDecimalsOnly) {
    struct Case {
        const char* text;
        std::optional<float> want;
    };
    // 1e99 is well formed but beyond float's range of about 3.4e38, so it is refused like inf.
    const Case cases[] = {
        {"2.5", 2.5f},          {"-0.25", -0.25f},     {"7", 7.f},          {" 1e-3 ", 1e-3f},
        {".5", 0.5f},           {"+1.5", 1.5f},        {"inf", std::nullopt}, {"nan", std::nullopt},
        {"-inf", std::nullopt}, {"0x1p3", std::nullopt}, {"2,5", std::nullopt}, {"1e99", std::nullopt},
        {"", std::nullopt},     {"1.5f", std::nullopt}, {"-", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TextNumber::ToFloat(c.text), c.want) << '"' << c.text << '"';
}
}  // namespace
