/*
 * Checks Base64 encoding and decoding against fixed pairs in both directions, and that malformed
 * text decodes to an empty optional.
 */
#include <gtest/gtest.h>

#include "common/Base64.h"

TEST(Base64Test, RoundTripsAndMatchesKnownForms) {
    // Lengths 1, 2 and 3 cover two, one and no padding characters; the other cases add UTF-8, a
    // NUL and bytes above 0x7f.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"/sdcard/Music/Ünïcødé, song.mp3", "L3NkY2FyZC9NdXNpYy/DnG7Dr2PDuGTDqSwgc29uZy5tcDM="},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [raw, enc] : cases) {
        EXPECT_EQ(Base64::Encode(raw), enc);
        EXPECT_EQ(Base64::Decode(enc), raw);
    }
}

TEST(Base64Test, RejectsMalformedText) {
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm=v", "plain song name.mp3"})
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYg=="), "foob");  // line breaks are ignored
}
