/*
 * Runs the settings client against a loopback HTTP server and checks what its getters, its Updated
 * signal and the log show after a fetch. A typical test sets the document with Serve, starts a
 * request through Init or Fetch, and pumps with FetchDone before it reads values. RemoteSettings
 * and WebRequests are static state shared between tests, so the fixture resets both before and
 * after each one.
 */
#include "platform/net/RemoteSettings.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

#include "platform/core/Log.h"
#include "platform/net/WebRequests.h"
#include "support/EngineTestBase.h"
#include "support/FixtureServer.h"
#include "support/WebWait.h"

namespace {
class RemoteSettingsTest : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        WebRequests::Reset();
        RemoteSettings::Reset();
        // The handler reads document at request time, so Serve can change the next answer without
        // a new route. The server answers on its own thread, hence the lock here and in Serve.
        server.Route("/settings.json", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(document, "application/json");
        });
        // Connected before a test calls Init, so the first document's notification is counted too.
        RemoteSettings::Updated().Connect([this] { ++updates; });
    }
    void TearDown() override {
        RemoteSettings::Reset();
        WebRequests::Reset();
        EngineTestBase::TearDown();
    }
    void Serve(const std::string& doc) {
        std::lock_guard lock(mutex);
        document = doc;
    }
    // Waits for the client's own flag and for the shared request list, so no transfer is still in
    // flight when values are read or the next document is served.
    bool FetchDone() {
        return PumpUntil([] { return !RemoteSettings::Fetching() && WebRequests::ActiveCount() == 0; });
    }
    std::string url() { return server.Url("/settings.json"); }

    FixtureServer server;
    std::mutex mutex;
    std::string document;
    int updates = 0;
};

TEST_F(RemoteSettingsTest, ValuesAreKeptAsTextAndConvertedOnRead) {
    Serve(R"({"JumpHeight": 5.5, "Block_Total": 7, "ConfigPathNew2": "http://cdn/songconfig.json",
              "UnlockAllSongs": true, "FixLatency_Superpowered": "0.08", "ContinueMax": "2",
              "Block_Span": 9.0, "Distance_MinMax1": "2:6", "nested": {"a": 1}, "list": [1], "none": null})");
    RemoteSettings::Init(url());
    ASSERT_TRUE(FetchDone());
    EXPECT_EQ(updates, 1);

    EXPECT_FLOAT_EQ(RemoteSettings::GetFloat("JumpHeight", -1), 5.5f);
    EXPECT_EQ(RemoteSettings::GetString("JumpHeight", ""), "5.5");
    // "5.5" is not a whole decimal, so the fallback -1 comes back rather than a truncated 5.
    EXPECT_EQ(RemoteSettings::GetInt("JumpHeight", -1), -1);
    EXPECT_EQ(RemoteSettings::GetInt("Block_Total", -1), 7);
    EXPECT_FLOAT_EQ(RemoteSettings::GetFloat("Block_Total", -1), 7.f);
    EXPECT_EQ(RemoteSettings::GetString("ConfigPathNew2", ""), "http://cdn/songconfig.json");
    EXPECT_FLOAT_EQ(RemoteSettings::GetFloat("ConfigPathNew2", -1), -1);
    EXPECT_EQ(RemoteSettings::GetString("UnlockAllSongs", ""), "true");
    EXPECT_EQ(RemoteSettings::GetInt("UnlockAllSongs", -1), -1);
    // Sent as a quoted string, yet it reads as a number: quoted and bare numbers are both kept as
    // text.
    EXPECT_FLOAT_EQ(RemoteSettings::GetFloat("FixLatency_Superpowered", -1), 0.08f);
    EXPECT_EQ(RemoteSettings::GetInt("ContinueMax", -1), 2);
    EXPECT_EQ(RemoteSettings::GetInt("Block_Span", -1), -1);  // "9.0" is not a whole decimal
    EXPECT_EQ(RemoteSettings::GetString("Distance_MinMax1", ""), "2:6");
    EXPECT_EQ(RemoteSettings::GetFloat("Distance_MinMax1", -1), -1);
    // Objects, arrays and null are not stored, so they look just like a key that was never sent,
    // and the getters return the caller's fallback.
    for (const char* absent : {"nested", "list", "none", "NeverSent"}) {
        EXPECT_FALSE(RemoteSettings::HasKey(absent)) << absent;
        EXPECT_EQ(RemoteSettings::GetInt(absent, 42), 42);
        EXPECT_EQ(RemoteSettings::GetString(absent, "fb"), "fb");
    }
}

TEST_F(RemoteSettingsTest, EachDocumentReplacesValuesThenNotifies) {
    Serve(R"({"ContinueMax": 1, "StarBonus": 10})");
    RemoteSettings::Init(url());
    ASSERT_TRUE(FetchDone());
    int seenInHandler = 0;
    // Reads the value during the notification itself: seeing 3 and not the earlier 1 proves the
    // values are replaced before handlers run.
    RemoteSettings::Updated().Connect([&] { seenInHandler = RemoteSettings::GetInt("ContinueMax", 0); });

    Serve(R"({"ContinueMax": 3})");
    RemoteSettings::Fetch();
    RemoteSettings::Fetch();  // already under way: no second request
    ASSERT_TRUE(FetchDone());
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(seenInHandler, 3);
    // The second document has no StarBonus, so the key disappears: documents replace one another
    // and are not merged.
    EXPECT_FALSE(RemoteSettings::HasKey("StarBonus"));
    // One hit comes from Init and one from the pair of Fetch calls.
    EXPECT_EQ(server.Hits("/settings.json"), 2);
}

TEST_F(RemoteSettingsTest, BadDocumentsAreIgnoredWithALogLine) {
    Serve(R"({"ContinueMax": 2})");
    RemoteSettings::Init(url());
    ASSERT_TRUE(FetchDone());
    // Covers JSON cut off in the middle, valid JSON whose root is not an object, and bytes that
    // are not valid UTF-8.
    for (const char* doc : {"{\"ContinueMax\": 5,", "[1, 2, 3]", "\"text\"", "", "\xff\xfe"}) {
        SCOPED_TRACE(doc);
        Serve(doc);
        Log::StartCapture();
        RemoteSettings::Fetch();
        ASSERT_TRUE(FetchDone());
        EXPECT_NE(Log::Captured().find("RemoteSettings.Fetch ex:"), std::string::npos);
        // The value from the good document survives a bad one.
        EXPECT_EQ(RemoteSettings::GetInt("ContinueMax", 0), 2);
    }
    EXPECT_EQ(updates, 1);
}

TEST_F(RemoteSettingsTest, UnreachableServerLogsOneLineAndNotifiesNothing) {
    // The port is left at zero, so bind picks a free one and getsockname reads it back. Once the
    // socket is closed nobody listens there, and the connection is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);

    Log::StartCapture();
    RemoteSettings::Init("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/settings.json");
    ASSERT_TRUE(FetchDone());
    std::string log = Log::Captured();
    // Counts line ends, so a failure reported twice would be caught as well as one not reported.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("RemoteSettings.Fetch ex:"), std::string::npos);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(RemoteSettings::GetFloat("JumpHeight", 5.f), 5.f);
}

TEST_F(RemoteSettingsTest, OfflineFetchesNothing) {
    Serve(R"({"ContinueMax": 2})");
    RemoteSettings::Init("");
    RemoteSettings::Fetch();
    EXPECT_FALSE(RemoteSettings::Fetching());
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
    // Frames are run before the counts are read, to give a request started late the chance to
    // show.
    Engine::RunFrames(3);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(server.Hits("/settings.json"), 0);
}

TEST_F(RemoteSettingsTest, NotificationArrivesFromTheEngineFrame) {
    Serve(R"({"ContinueMax": 2})");
    RemoteSettings::Init(url());
    // Only the engine's completion phase pumps here.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // FetchDone would pump by itself and hide a missing engine hook, so this loop runs frames
    // instead. If no notification comes, the time limit ends it and the check on updates fails.
    while (updates == 0 && std::chrono::steady_clock::now() < end) {
        Engine::RunFrame();
        WebRequests::WaitForActivity(50);
    }
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(RemoteSettings::GetInt("ContinueMax", 0), 2);
}
}  // namespace
