#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

// The game binary built with these tests.
inline std::string GameBinary() { return std::string(BEATBOUNCE_BINARY_DIR) + "/beatbounce"; }

// Every address the shipped deployment points at, turned to a dead loopback port: a whole-game
// test reaches only the servers it starts itself (its own --set options come later and win), never
// a content server someone runs on the default port, nor the internet.
inline std::string DeadAddress(const std::string& key) { return "http://127.0.0.1:1/" + key; }
inline std::vector<std::string> DeadAddressSettings() {
    static const std::vector<std::string> settings = [] {
        std::vector<std::string> out;
        std::ifstream in(std::string(BEATBOUNCE_SOURCE_DIR) + "/assets/deploy.json");
        nlohmann::json deploy = nlohmann::json::parse(in, nullptr, false);
        if (deploy.is_object())
            for (auto& [key, value] : deploy.items())
                if (value.is_string() && value.get<std::string>().find("://") != std::string::npos)
                    out.insert(out.end(), {"--set", key + "=" + DeadAddress(key)});
        // Built-in addresses that the deployment may leave out.
        out.insert(out.end(), {"--set", "AppStoreLookupUrl=" + DeadAddress("lookup?id={0}")});
        return out;
    }();
    return settings;
}

// Runs a program with an argument vector (no shell), its output discarded (or standard output
// written to stdoutFile, standard error to stderrFile); returns its exit code, -1 when it could
// not run. The game binary gets the dead addresses above first.
// The whole-game tests click through the home screen: the daily gift that opens over it on a
// returning start stays away unless a test asks for it (DailyGiftOnStart=true).
inline std::vector<std::string> WithoutDailyGift(std::vector<std::string> args) {
    if (args.empty() || args[0] != GameBinary()) return args;
    for (const auto& a : args)
        if (a == "--replay" || a == "--help" || a.rfind("DailyGiftOnStart=", 0) == 0) return args;
    args.insert(args.begin() + 1, {"--set", "DailyGiftOnStart=false"});
    return args;
}

inline int RunProgramCode(const std::vector<std::string>& givenArgs, const std::string& stdoutFile = "",
                          const std::string& stderrFile = "") {
    std::vector<std::string> args = WithoutDailyGift(givenArgs);
    // A replay sets itself up from its recording, which was made with these addresses.
    const bool replay = std::find(args.begin(), args.end(), "--replay") != args.end();
    for (std::size_t i = 0; i < args.size() && !replay; ++i)
        if (args[i] == GameBinary()) {
            auto dead = DeadAddressSettings();
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, dead.begin(), dead.end());
            break;
        }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, stdoutFile.empty() ? "/dev/null" : stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, stderrFile.empty() ? "/dev/null" : stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool RunProgram(const std::vector<std::string>& args) { return RunProgramCode(args) == 0; }

// Runs the game with these arguments (no shell); its standard error goes to errFile, or nowhere.
inline int RunGame(std::vector<std::string> args, const std::string& errFile = "") {
    args.insert(args.begin(), GameBinary());
    return RunProgramCode(args, "", errFile);
}
