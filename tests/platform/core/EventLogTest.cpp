#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/EventLog.h"
#include "platform/core/Files.h"
#include "support/TempDir.h"

namespace {

// Song paths and tile texts come from files and servers: a byte that is not UTF-8 must not turn
// the event into an exception in the routine that wrote it.
TEST(EventLogTest, TextThatIsNotUtf8StillWritesTheEvent) {
    TempDir dir;
    ASSERT_TRUE(EventLog::Open(dir.File("ev.jsonl")));
    EXPECT_NO_THROW(EventLog::Write("direct_play", {{"song", "/music/caf\xe9.mp3"}}));
    EventLog::Write("after", {});
    EventLog::Close();
    auto text = Files::ReadAll(dir.File("ev.jsonl"));
    ASSERT_TRUE(text);
    auto nl = text->find('\n');
    ASSERT_NE(nl, std::string::npos);
    auto first = nlohmann::json::parse(text->substr(0, nl));
    EXPECT_EQ(first["event"], "direct_play");
    EXPECT_EQ(first["song"], "/music/caf\xEF\xBF\xBD.mp3");  // the bad byte shows as U+FFFD
    EXPECT_NE(text->find("\"after\""), std::string::npos);
}

}  // namespace
