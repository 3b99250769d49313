#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"
#include "support/TempDir.h"

extern char** environ;

// The development cloud database, started the way everybody starts it (scripts/cloud-db) on a
// free loopback port with a data folder of its own, and stopped with SIGTERM.
class CloudDbServer {
public:
    // dataDir: a folder of an earlier server to start on again (default: a fresh one).
    explicit CloudDbServer(std::string dataDir = "") : data_(dataDir.empty() ? dir_.File("db") : std::move(dataDir)) {
        port_ = FreePort();
        std::string script = std::string(BEATBOUNCE_SOURCE_DIR) + "/scripts/cloud-db";
        std::string portText = std::to_string(port_);
        std::string log = dir_.File("script.log");
        std::vector<std::string> args{"bash", script, "--port", portText, "--data", data_};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawnp(&pid_, "bash", &fa, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&fa);
        // Ready once the script says so (after the set-up); the limit only guards a hung start.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ && std::chrono::steady_clock::now() < end) {
            if (Files::ReadAll(log).value_or("").find("cloud-db: serving") != std::string::npos) {
                ready_ = true;
                break;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~CloudDbServer() { Stop(); }
    CloudDbServer(const CloudDbServer&) = delete;
    CloudDbServer& operator=(const CloudDbServer&) = delete;

    bool ready() const { return ready_; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/beatbounce"; }
    std::string log() const { return Files::ReadAll(dir_.File("script.log")).value_or(""); }
    const std::string& dataDir() const { return data_; }
    // Stops the server; 0 when the script ended cleanly.
    int Stop() {
        if (!pid_) return stopCode_;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        stopCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return stopCode_;
    }

    static int FreePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        int port = ntohs(a.sin_port);
        close(s);
        return port;
    }

private:
    TempDir dir_;
    std::string data_;
    int port_ = 0;
    pid_t pid_ = 0;
    bool ready_ = false;
    int stopCode_ = 0;
};
