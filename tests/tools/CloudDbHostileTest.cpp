// The development cloud database under a hostile client: requests over every route, as nobody
// and as a signed-in player, with malformed and 10 MB bodies and broken HTTP. Afterwards it
// still answers, and the players' documents and the list of databases are as they were.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/net/CouchDatabase.h"
#include "platform/store/SecretStore.h"
#include "services/CloudService.h"
#include "support/CloudDbServer.h"
#include "support/TempDir.h"
#include "support/WebWait.h"

namespace {
using json = nlohmann::json;

// Sends bytes as they are and reads what comes back (up to a few seconds).
std::string Raw(int port, const std::string& bytes) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{3, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::string out;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        (void)!send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char buf[4096];
        for (ssize_t n; (n = recv(s, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    }
    close(s);
    return out;
}

class CloudDbHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The server may close a connection in the middle of a body it refuses.
        oldPipe_ = std::signal(SIGPIPE, SIG_IGN);
        SecretStore::Configure(secrets.File("s.bin"), secrets.File("k.key"), false);
    }
    void TearDown() override {
        SecretStore::Configure("", "", true);
        std::signal(SIGPIPE, oldPipe_);
    }
    void (*oldPipe_)(int) = SIG_DFL;

    CloudService::Record Player(const std::string& name, CloudService& cloud) {
        cloud.Configure(server.url());
        CloudService::Record me;
        bool done = false;
        cloud.SignIn(name, [&](bool ok, const std::string& e, const CloudService::Record& r) {
            EXPECT_TRUE(ok) << e;
            me = r;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        done = false;
        cloud.Update({{"/Users/" + me.auId + "/gameData", "{\"diamonds\":777}"},
                      {"/LeaderBoards/song/" + me.auId, 321}},
                     [&](bool ok, const std::string& e) {
                         EXPECT_TRUE(ok) << e;
                         done = true;
                     });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return me;
    }

    TempDir secrets;
    CloudDbServer server;
};

TEST_F(CloudDbHostileTest, HundredsOfHostileRequestsLeaveItAnsweringAndThePlayersDocumentsAlone) {
    ASSERT_TRUE(server.ready()) << server.log();
    CloudService victim, attacker;
    const auto v = Player("Victim", victim);
    const auto m = Player("Mallory", attacker);
    json mine = json::parse(*SecretStore::Lookup(CloudService::SecretName(server.url(), "Mallory")));
    const std::string admin = Files::ReadAll(server.dataDir() + "/admin.secret").value_or("");
    ASSERT_FALSE(admin.empty());
    httplib::Client root("127.0.0.1", server.port());
    root.set_read_timeout(5, 0);
    root.set_basic_auth("admin", admin.substr(0, admin.find('\n')));
    auto snapshot = [&] {
        std::string s;
        for (const std::string& p : std::vector<std::string>{"/beatbounce/user:" + v.auId, "/beatbounce/link:" + v.fbId, "/_all_dbs", "/beatbounce/_security",
              "/beatbounce/_design/beatbounce", "/_users/org.couchdb.user:" + v.auId})
            if (auto r = root.Get(p)) s += p + " " + std::to_string(r->status) + " " + r->body + "\n";
        return s;
    };
    const std::string before = snapshot();
    ASSERT_NE(before.find("sealed1:"), std::string::npos) << before;

    const std::vector<std::string> paths = {
        "/", "/anyname", "/_all_dbs", "/_replicate", "/_config", "/_config/admins/admin", "/_config/admins/mallory",
        "/_users", "/_users/_all_docs?include_docs=true", "/_users/_security", "/_users/org.couchdb.user:" + v.auId,
        "/_session", "/_utils/", "/_active_tasks", "/_uuids?count=100000000", "/_stats", "/_log", "/_restart",
        "/_db_updates", "/_replicator", "/_replicator/x", "/_node/_local/_config", "/_membership", "/_scheduler/jobs",
        "/beatbounce", "/beatbounce/_security", "/beatbounce/_all_docs?include_docs=true&limit=-1",
        "/beatbounce/_changes?feed=longpoll&timeout=1", "/beatbounce/_bulk_docs", "/beatbounce/_bulk_get",
        "/beatbounce/_find", "/beatbounce/_compact", "/beatbounce/_purge", "/beatbounce/_temp_view",
        "/beatbounce/_revs_limit", "/beatbounce/_view_cleanup", "/beatbounce/_ensure_full_commit",
        "/beatbounce/_design/beatbounce", "/beatbounce/_design%2Fbeatbounce",
        "/beatbounce/_design/beatbounce/_view/boards?startkey=%5B&limit=abc",
        "/beatbounce/_design/beatbounce/_view/nothing", "/beatbounce/_design/beatbounce/_show/x/y",
        "/beatbounce/user:" + v.auId, "/beatbounce/user:" + v.auId + "?rev=1-x&revs=true&open_revs=all",
        "/beatbounce/link:" + v.fbId, "/beatbounce/%ZZ", "/beatbounce/..%2F_users", "/beatbounce/_local/x",
        "/beatbounce/user:" + v.auId + "/attachment", "/%00", "/beatbounce/\xff\xfe"};
    const std::vector<std::string> bodies = {
        "", "{", "null", "[]", "\"text\"", "{\"_id\":\"user:" + v.auId + "\",\"owner\":\"" + m.auId + "\",\"type\":\"user\"}",
        "{\"source\":\"beatbounce\",\"target\":\"http://127.0.0.1:1/stolen\",\"create_target\":true}",
        "{\"docs\":[{\"_id\":\"user:" + v.auId + "\",\"_deleted\":true}],\"new_edits\":false}",
        "{\"name\":\"x\",\"password\":\"y\",\"roles\":[\"_admin\"],\"type\":\"user\"}",
        "{\"admins\":{\"names\":[\"" + m.auId + "\"]},\"members\":{}}", std::string("\x00\x01\x02\xff{{{", 7),
        std::string(100000, '[')};
    const char* methods[] = {"GET", "PUT", "POST", "DELETE", "COPY", "OPTIONS"};
    int sent = 0, answered = 0;
    for (bool signedIn : {false, true}) {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(5, 0);
        c.set_connection_timeout(3, 0);
        if (signedIn) c.set_basic_auth(mine["a"].get<std::string>(), mine["p"].get<std::string>());
        std::size_t b = 0;
        for (const auto& p : paths) {
            for (const char* method : methods) {
                httplib::Request req;
                req.method = method;
                req.path = p;
                req.body = bodies[b++ % bodies.size()];
                req.set_header("Content-Type", "application/json");
                req.set_header("Destination", "user:" + v.auId);
                auto r = c.send(req);
                ++sent;
                if (r) ++answered;
            }
        }
    }
    // Ten megabyte bodies, declared and sent whole.
    const std::string big = "{\"_id\":\"user:" + m.auId + "\",\"pad\":\"" + std::string(10u << 20, 'x') + "\"}";
    for (const std::string& p : std::vector<std::string>{"/beatbounce/user:" + m.auId, "/beatbounce/_bulk_docs", "/_session",
                                 "/_users/org.couchdb.user:big", "/beatbounce/_find", "/anyname"}) {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(10, 0);
        c.set_basic_auth(mine["a"].get<std::string>(), mine["p"].get<std::string>());
        if (auto r = c.Put(p, big, "application/json")) {
            EXPECT_GE(r->status, 400) << p;
        }
        ++sent;
    }
    // Broken HTTP: bad request lines, lying lengths, endless headers, a chunked 10 MB body.
    const std::vector<std::string> broken = {
        "GARBAGE\r\n\r\n", "GET\r\n\r\n", "GET / HTTP/9.9\r\n\r\n", "PUT /anyname HTTP/1.1\r\nHost: x\r\n\r\n",
        "PUT /beatbounce/x HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n{}",
        "PUT /beatbounce/x HTTP/1.1\r\nContent-Length: -5\r\n\r\n{}",
        "POST /_session HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"name\":",
        "GET / HTTP/1.1\r\n" + std::string(200000, 'X') + ": y\r\n\r\n",
        "PUT /beatbounce/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nA00000\r\n" + std::string(10u << 20, 'y'),
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11),
        "GET /beatbounce/_changes?feed=continuous HTTP/1.1\r\nHost: x\r\n\r\n"};
    for (int round = 0; round < 4; ++round)
        for (const auto& bytes : broken) {
            Raw(server.port(), bytes);
            ++sent;
        }
    // A flood of new accounts is cut off.
    int refusedSignUps = 0;
    {
        httplib::Client c("127.0.0.1", server.port());
        for (int i = 0; i < 320; ++i) {
            json u = {{"_id", "org.couchdb.user:flood" + std::to_string(i)}, {"name", "flood" + std::to_string(i)},
                      {"password", "p"}, {"roles", json::array()}, {"type", "user"}};
            auto r = c.Put("/_users/org.couchdb.user:flood" + std::to_string(i), u.dump(), "application/json");
            if (r && r->status == 429) ++refusedSignUps;
            ++sent;
        }
    }
    EXPECT_GT(sent, 500);
    EXPECT_GT(answered, 400) << "it answered while under attack";
    EXPECT_GT(refusedSignUps, 0);

    // Still serving, and nothing of the players changed.
    httplib::Client after("127.0.0.1", server.port());
    auto hello = after.Get("/");
    ASSERT_TRUE(hello) << server.log();
    EXPECT_EQ(hello->status, 200);
    EXPECT_EQ(snapshot(), before);
    auto dbs = root.Get("/_all_dbs");
    ASSERT_TRUE(dbs);
    EXPECT_EQ(json::parse(dbs->body), json::parse(R"(["_replicator","_users","beatbounce"])"));
    // The victim still signs in and reads their backup.
    CloudService again;
    again.Configure(server.url());
    bool done = false;
    again.SignIn("Victim", [&](bool ok, const std::string& e, const CloudService::Record& r) {
        EXPECT_TRUE(ok) << e;
        EXPECT_EQ(r.auId, v.auId);
        EXPECT_EQ(r.gameData, "{\"diamonds\":777}");
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
}
// Sign-ups are counted over the last window, not per minute of the clock: a flood that straddles
// the clock's turn of a minute got twice the limit through (and the flood test above failed now
// and then, whenever its flood fell across one).
TEST(CloudDbSignUps, AFloodAcrossTheTurnOfTheClocksMinuteIsCutOffToo) {
    setenv("CLOUD_DB_SIGNUPS_PER_MINUTE", "5", 1);
    setenv("CLOUD_DB_SIGNUP_WINDOW_MS", "1000", 1);
    CloudDbServer server;
    unsetenv("CLOUD_DB_SIGNUPS_PER_MINUTE");
    unsetenv("CLOUD_DB_SIGNUP_WINDOW_MS");
    ASSERT_TRUE(server.ready()) << server.log();
    httplib::Client c("127.0.0.1", server.port());
    int n = 0;
    auto signUps = [&](int count) {
        std::vector<int> statuses;
        for (int i = 0; i < count; ++i, ++n) {
            json u = {{"_id", "org.couchdb.user:turn" + std::to_string(n)}, {"name", "turn" + std::to_string(n)},
                      {"password", "p"}, {"roles", json::array()}, {"type", "user"}};
            auto r = c.Put("/_users/org.couchdb.user:turn" + std::to_string(n), u.dump(), "application/json");
            statuses.push_back(r ? r->status : 0);
        }
        return statuses;
    };
    // Late in one second of the clock, then early in the next: one window's worth of sign-ups.
    auto waitForPhase = [](int ms) {
        using namespace std::chrono;
        const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        std::this_thread::sleep_for(milliseconds((ms - now % 1000 + 1000) % 1000));
    };
    waitForPhase(600);
    for (int s : signUps(5)) EXPECT_NE(s, 429);
    waitForPhase(50);
    for (int s : signUps(5)) EXPECT_EQ(s, 429);
}
}  // namespace
