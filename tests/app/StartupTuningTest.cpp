// Whole-game runs of the real binary: what a start leaves in the settings store and the
// analytics file, with the remote settings service dead or answering.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "support/FixtureServer.h"
#include "support/Programs.h"
#include "support/TempDir.h"
#include "support/TuningDefaults.h"

namespace {

// An address where nothing listens: a port the system handed out and took back. (A server that
// was bound but never ran keeps its socket listening, so connections would hang, not fail.)
std::string DeadUrl() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/remote.json";
}

int RunStart(const std::string& dataDir, const std::string& remoteUrl, const char* seconds = "4") {
    return RunGame({"--headless", "--seconds", seconds, "--data-dir", dataDir, "--set", "RemoteSettingsUrl=" + remoteUrl});
}

struct Stored {
    int kind;
    std::string value;  // as SQLite gives it back as text
};

// Every row of prefs.db, read with SQLite itself.
std::map<std::string, Stored> ReadPrefs(const std::string& path) {
    std::map<std::string, Stored> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        out[text(0)] = {sqlite3_column_int(st, 1), text(2)};
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

std::vector<nlohmann::json> ReadEvents(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The binary starts with the shipped deployment settings and the dead addresses; the expected
// defaults come from them.
void ExpectDefaults(const std::map<std::string, Stored>& prefs, const std::set<std::string>& except) {
    std::string error;
    ASSERT_TRUE(DeploySettings::Load(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/deploy.json", error)) << error;
    // With the dead addresses every whole-game run is given.
    const auto dead = DeadAddressSettings();
    for (std::size_t i = 0; i + 1 < dead.size(); i += 2) {
        auto eq = dead[i + 1].find('=');
        ASSERT_TRUE(DeploySettings::Set(dead[i + 1].substr(0, eq), dead[i + 1].substr(eq + 1), error)) << error;
    }
    for (const auto& row : RemoteVariables::Table()) {
        if (except.count(row.key)) continue;
        SCOPED_TRACE(row.key);
        const TuningDefault want = ExpectedDefault(row);
        auto it = prefs.find(row.key);
        ASSERT_NE(it, prefs.end());
        EXPECT_EQ(it->second.kind, want.kind);
        if (want.kind == 2)
            EXPECT_EQ(it->second.value, want.text);
        else
            EXPECT_NEAR(std::stod(it->second.value), want.number, 1e-6);
    }
    DeploySettings::Clear();
}

TEST(StartupTuningTest, DeadRemoteServiceLeavesEveryDefaultStoredAndASessionStart) {
    TempDir dir;
    ASSERT_EQ(RunStart(dir.path(), DeadUrl()), 0);
    auto prefs = ReadPrefs(dir.File("prefs.db"));
    ExpectDefaults(prefs, {});
    EXPECT_EQ(prefs["Block_Span"].value, "9.0");
    EXPECT_EQ(prefs["DefaultThemeNew"].value, "5");
    EXPECT_EQ(prefs["UpSpeedFromScore"].value, "30");

    auto events = ReadEvents(dir.File("analytics.jsonl"));
    auto start = std::find_if(events.begin(), events.end(), [](const nlohmann::json& e) {
        return e["event"] == "session" && e["params"].contains("start_time");
    });
    ASSERT_NE(start, events.end());
    EXPECT_TRUE((*start)["params"].contains("country"));
}

// The tuning waits up to 3 s only for a request still under way: a refused one applies the
// defaults at once, a stalled one not before its 3 s.
TEST(StartupTuningTest, OnlyARequestInFlightDelaysTheTuning) {
    FixtureServer server;
    server.StallMidBody("/stalled.json", R"({"ContinueMax": "3"})", 4);
    struct Case {
        const char* name;
        std::string url;
        bool storedBy2s;
    };
    for (const Case& c : {Case{"refused", DeadUrl(), true}, Case{"in flight", server.Url("/stalled.json"), false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(RunStart(dir.path(), c.url, "2"), 0);
        auto prefs = ReadPrefs(dir.File("prefs.db"));
        EXPECT_EQ(prefs.count("Block_Span") == 1, c.storedBy2s);
        if (c.storedBy2s) ExpectDefaults(prefs, {});
    }
}

TEST(StartupTuningTest, RemoteValuesAreStoredAndKeptOnTheNextOfflineStart) {
    TempDir dir;
    {
        FixtureServer server;
        server.Text("/remote.json", R"({"ContinueMax": "3", "Distance_MinMax2": "3:7"})", 200, "application/json");
        ASSERT_EQ(RunStart(dir.path(), server.Url("/remote.json")), 0);
    }
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "served" : "server gone");
        auto prefs = ReadPrefs(dir.File("prefs.db"));
        EXPECT_EQ(prefs["ContinueMax"].kind, 0);
        EXPECT_EQ(prefs["ContinueMax"].value, "3");
        EXPECT_EQ(prefs["Distance_MinMax2"].kind, 2);
        EXPECT_EQ(prefs["Distance_MinMax2"].value, "3:7");
        ExpectDefaults(prefs, {"ContinueMax", "Distance_MinMax2"});
        if (run == 0) {
            ASSERT_EQ(RunStart(dir.path(), DeadUrl()), 0);
        }
    }
}

}  // namespace
