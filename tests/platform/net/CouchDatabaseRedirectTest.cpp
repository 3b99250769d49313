/*
 * Sends each kind of database call to a loopback server that answers 307 towards a second server,
 * and checks that the second one is never contacted. Both servers run on their own threads and the
 * second records what it hears in locals of the test, which meanwhile pumps until the reply is
 * set. Each call must come back as a failure that carries the 307 itself.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/CouchDatabase.h"
#include "support/WebWait.h"

namespace {
// A loopback server answering every method of every path with the handler.
class AnyServer {
public:
    explicit AnyServer(httplib::Server::Handler h) {
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", h);
        server_.Put(".*", h);
        server_.Post(".*", h);
        server_.Delete(".*", h);
        // Binding comes before the thread starts, so the port is already known, and the
        // constructor returns once the server runs: port() can be used at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // stop() makes the listening call return. Without it the join would wait forever, and
    // destroying a thread that is still joinable ends the process.
    ~AnyServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Every cloud call answered by a 307 to another port: that port never hears of it, so neither the
// sign-up's new password nor the credentials of the others reach it, and the call fails.
TEST(CouchDatabaseRedirectTest, NoCallFollowsARedirectToAnotherPort) {
    Log::SetQuiet(true);
    std::mutex m;
    std::string received;
    std::atomic<int> hits{0};
    AnyServer elsewhere([&](const httplib::Request& req, httplib::Response& res) {
        ++hits;
        std::lock_guard lock(m);
        received += req.body + req.get_header_value("Authorization");
        // Answers with success, so a client that did follow the redirect would also be caught by
        // the check on reply->ok.
        res.set_content("{\"ok\":true}", "application/json");
    });
    const std::string target = "http://127.0.0.1:" + std::to_string(elsewhere.port());
    AnyServer redirecting([&](const httplib::Request& req, httplib::Response& res) {
        // 307 asks for the same method and body again, so a followed sign-up would send its
        // password along.
        res.status = 307;
        res.set_header("Location", target + req.path);
    });
    CouchDatabase db("http://127.0.0.1:" + std::to_string(redirecting.port()) + "/beatbounce");
    const std::vector<std::pair<const char*, std::function<void(CouchDatabase::Done)>>> calls = {
        {"sign-up", [&](auto d) { db.SignUp("uaccount", "the-new-password", d); }},
        {"session", [&](auto d) { db.Session(d); }},
        {"get", [&](auto d) { db.Get("user:uaccount", d); }},
        {"put", [&](auto d) { db.Put("user:uaccount", {{"gameData", "private"}}, d); }},
        {"post", [&](auto d) { db.Post("_bulk_docs", {{"docs", nlohmann::json::array()}}, d); }},
        {"view", [&](auto d) { db.View("beatbounce", "boards", {{"limit", "1"}}, d); }},
    };
    for (const auto& [name, call] : calls) {
        // Set from the second call on; sign-up, the first in the list, runs without credentials.
        if (std::string(name) == "session") db.SetCredentials("uaccount", "kept-password");
        std::optional<CouchDatabase::Reply> reply;
        call([&](const CouchDatabase::Reply& r) { reply = r; });
        ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); })) << name;
        EXPECT_FALSE(reply->ok) << name;
        EXPECT_EQ(reply->status, 307) << name;
        EXPECT_EQ(reply->error.find("password"), std::string::npos) << name;
    }
    EXPECT_EQ(hits.load(), 0);
    std::lock_guard lock(m);
    EXPECT_EQ(received.find("the-new-password"), std::string::npos);
}
}  // namespace
