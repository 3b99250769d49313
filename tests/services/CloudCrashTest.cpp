// Sign-in, backup and restore under SIGKILL at random moments: after each kill every name
// so far opens the same account (the credentials and the backup's key were kept whole), the backup on
// the server holds at least the last one that was acknowledged and opens, and the store passes
// its check. More kills: BEATBOUNCE_CLOUD_KILLS.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <map>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SecretStore.h"
#include "platform/store/SettingsStore.h"
#include "progress/UserEntry.h"
#include "services/CloudService.h"
#include "support/CloudDbServer.h"
#include "support/TempDir.h"
#include "support/WebWait.h"

namespace {
using json = nlohmann::json;

class CloudCrashTest : public ::testing::Test {
protected:
    static int ThreadsOfThisProcess() {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) n += e.is_directory();
        return n;
    }
    // Every network call runs in a forked child, so the parent never holds a transfer that a
    // child would inherit.
    void Secrets() const { SecretStore::Configure(dir.File("state/secrets.bin"), dir.File("config/cloud.key"), false); }

    static bool SignIn(CloudService& cloud, const std::string& url, const std::string& name, CloudService::Record& me) {
        cloud.Configure(url);
        bool done = false, ok = false;
        cloud.SignIn(name, [&](bool good, const std::string&, const CloudService::Record& r) {
            done = true;
            ok = good;
            me = r;
        });
        return PumpUntil([&] { return done; }) && ok;
    }

    // Signs in, then backs up a rising count and restores it on a fresh sign-in, telling the
    // parent "S id" once signed in and "D n" once backup n was acknowledged.
    [[noreturn]] void Worker(int out, const std::string& name, int from) {
        Log::SetQuiet(true);
        Secrets();
        if (!SettingsStore::Open(dir.File(name + "-prefs.db"))) _exit(3);
        FILE* o = fdopen(out, "w");
        setvbuf(o, nullptr, _IONBF, 0);
        CloudService cloud;
        CloudService::Record me;
        if (!SignIn(cloud, server.url(), name, me)) _exit(4);
        std::fprintf(o, "S %s\n", me.auId.c_str());
        for (int n = from;; ++n) {
            bool done = false, ok = false;
            cloud.Update({{"/Users/" + me.auId + "/gameData", json{{"retry", n}}.dump()}}, [&](bool good, const std::string&) {
                done = true;
                ok = good;
            });
            if (!PumpUntil([&] { return done; }) || !ok) _exit(5);
            std::fprintf(o, "D %d\n", n);
            if (n % 3 == 0) {
                // A fresh folder of the same person: sign in anew and restore.
                CloudService fresh;
                CloudService::Record again;
                if (!SignIn(fresh, server.url(), name, again)) _exit(6);
                UserEntry e;
                e.gameData = again.gameData;
                e.RestoreGameData();
            }
        }
    }

    // After a kill, for every player so far: 0 when everything holds, else what failed.
    [[noreturn]] void Check(const std::map<std::string, std::string>& accounts, const std::map<std::string, int>& acked) {
        Log::SetQuiet(true);
        Secrets();
        for (const auto& [name, account] : accounts) {
            const int acknowledged = acked.at(name);
            if (!SettingsStore::Open(dir.File(name + "-prefs.db")) || !SettingsStore::CheckIntegrity()) _exit(10);
            const int restored = SettingsStore::GetInt("retry", -1);
            SettingsStore::Close();
            if (restored > acknowledged + 1) _exit(15);  // a restore of a backup that never was
            if (account.empty()) continue;               // killed before the sign-in ended: nothing to keep
            CloudService cloud;
            CloudService::Record me;
            if (!SignIn(cloud, server.url(), name, me)) _exit(11);
            if (me.auId != account) _exit(12);  // a new account: the credentials were lost
            if (acknowledged >= 0) {
                json r = json::parse(me.gameData, nullptr, false);
                if (!r.is_object() || !r.contains("retry") || !r["retry"].is_number_integer()) _exit(13);
                if (r["retry"].get<int>() < acknowledged) _exit(14);
            }
        }
        _exit(0);
    }

    TempDir dir;
    CloudDbServer server;
};

TEST_F(CloudCrashTest, KillsDuringSignInBackupAndRestoreLoseNothing) {
    // A forked worker has only the thread that forked: the transfer thread an earlier test of this
    // process started would be missing in it. ctest gives every test a process of its own.
    if (ThreadsOfThisProcess() > 1) GTEST_SKIP() << "forks its workers: run it in a process of its own";
    ASSERT_TRUE(server.ready()) << server.log();
    const char* env = std::getenv("BEATBOUNCE_CLOUD_KILLS");
    const int kills = env && *env ? std::atoi(env) : 12;
    std::mt19937 rng(1234);
    // A new player every third kill, so kills land in sign-ups (credentials being kept) too.
    std::map<std::string, std::string> accounts;
    std::map<std::string, int> acked;
    int acknowledged = -1;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const std::string name = "Kim" + std::to_string(kill / 3);
        std::string& account = accounts[name];
        int& last = acked.try_emplace(name, -1).first->second;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Worker(fds[1], name, last + 1);
        }
        close(fds[1]);
        // Early kills land inside the sign-in; later ones among backups and restores.
        // (a first sign-in takes tens of milliseconds: the sign-up, keeping the credentials, the
        // profile and the friend code).
        const int afterLines = std::uniform_int_distribution<int>(-4, 12)(rng);
        const int extraUs = std::uniform_int_distribution<int>(0, afterLines <= 0 ? 150000 : 20000)(rng);
        FILE* in = fdopen(fds[0], "r");
        char line[256];
        auto read = [&] {
            if (line[0] == 'S') account = std::string(line + 2, std::strlen(line + 2) - 1);
            if (line[0] == 'D') last = std::max(last, std::atoi(line + 2));
        };
        for (int lines = 0; lines < afterLines && std::fgets(line, sizeof line, in); ++lines) read();
        usleep(static_cast<useconds_t>(extraUs));
        ::kill(child, SIGKILL);
        while (std::fgets(line, sizeof line, in)) read();
        std::fclose(in);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the worker ended by itself with " << WEXITSTATUS(status);
        acknowledged = std::max(acknowledged, last);

        pid_t check = fork();
        ASSERT_GE(check, 0);
        if (check == 0) Check(accounts, acked);
        ASSERT_EQ(waitpid(check, &status, 0), check);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << name << ": account " << account << ", acknowledged " << last;
    }
    EXPECT_GT(acknowledged, 0) << "the kills came among backups too";
}
}  // namespace
