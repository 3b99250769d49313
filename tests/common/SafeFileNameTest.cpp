/*
 * Checks which names count as plain file names, from accepted Unicode and long names to rejected
 * separators, control characters and hidden names.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/SafeFileName.h"

TEST(SafeFileNameTest, OnlyPlainFileNamesPass) {
    const std::string longest = std::string(251, 'x') + ".mp3";  // 255 bytes
    for (const std::string& ok : {std::string("song.mp3"), std::string("Ünïcødé song (live).mp3"), longest,
                                  std::string("a.b.mp3"), std::string("song.mp3.tmp-abcdef")})
        EXPECT_TRUE(SafeFileName::IsSafe(ok)) << ok;
    // The explicit length 7 keeps the NUL inside the string; without it the text would end after
    // the a and test another name.
    for (const std::string& bad :
         {std::string("../prefs.db"), std::string("a/b.mp3"), std::string("/etc/passwd"),
          std::string("a\\b.mp3"), std::string(".."), std::string("x..mp3"), std::string("a\0b.mp3", 7),
          std::string("a\nb.mp3"), std::string("a\x7f.mp3"), std::string(""), longest + "x",
          // "." is the folder itself; hidden names are where the game keeps its temporaries
          std::string("."), std::string(".hidden"), std::string(".tmp-abc123")})
        EXPECT_FALSE(SafeFileName::IsSafe(bad)) << bad;
}
