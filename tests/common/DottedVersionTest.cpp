/*
 * Checks how dotted version texts are ordered and shown, with malformed text read as 0.0.
 */
#include <gtest/gtest.h>

#include "common/DottedVersion.h"

TEST(DottedVersionTest, ComparesPartByPartFromTheLeft) {
    struct Case {
        const char* a;
        const char* b;
        // -1 when a is below b, 0 when they are equal, 1 when a is above.
        int cmp;
    };
    const Case cases[] = {
        {"2.0", "2.1", -1},         {"2.1", "2.1", 0},      {"2.10", "2.9", 1},  // numbers, not texts
        {"4.0", "3.9.9", 1},        {"2.1", "2.1.0", -1},                        // a missing part is below 0
        {"1.2.3.4", "1.2.3.5", -1}, {"garbage", "0.1", -1}, {"", "0.0", 0},     {"1", "0.0", 0},
        {"1.2.3.4.5", "0.0", 0},  // malformed reads as 0.0
        {"1.-2", "0.0", 0},         {"1..2", "0.0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DottedVersion::Compare(c.a, c.b), c.cmp) << c.a << " vs " << c.b;
    // The leading zero drops out because parts are held as numbers.
    EXPECT_EQ(DottedVersion::Show("04.1"), "4.1");
    EXPECT_EQ(DottedVersion::Show("x"), "0.0");
}
