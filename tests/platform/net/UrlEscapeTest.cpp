// The one escape for addresses: song paths, database documents, share links, web view queries.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/UrlEscape.h"

TEST(UrlEscapeTest, KeepsOnlyTheUnreservedBytesAndWhatTheCallerKeeps) {
    struct Case {
        std::string text, keep, escaped;
    };
    const Case cases[] = {
        {"Song-1_a.b~", "", "Song-1_a.b~"},
        {"a b+c&d=e?f#g", "", "a%20b%2Bc%26d%3De%3Ff%23g"},
        {"org.couchdb.user:ann", "", "org.couchdb.user%3Aann"},  // a document id with a colon
        {"songs/My Song.mp3", "/", "songs/My%20Song.mp3"},       // a path keeps its slashes
        {"songs/My Song.mp3", "", "songs%2FMy%20Song.mp3"},
        {"caf\xC3\xA9", "", "caf%C3%A9"},                        // UTF-8, byte by byte, in capitals
        {std::string("a\0b", 3), "", "a%00b"},
        {"", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEscape(c.text, c.keep), c.escaped) << c.text;
}
