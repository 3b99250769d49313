/*
 * Runs the serve command of the project's tool as a child process for the lifetime of one object.
 * The constructor only spawns the child, which reports its port through a file; BaseUrl waits for
 * that file and builds the address from it. The destructor ends the child and reaps it.
 */
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Files.h"

extern char** environ;

// The content server tool serving a folder on a free loopback port, stopped with the object.
class ContentServer {
  public:
    static std::string Tool() { return std::string(BEATBOUNCE_BINARY_DIR) + "/beatbounce-tool"; }

    // The port file should hold no text beforehand, because BaseUrl takes the first content it
    // finds as the port.
    ContentServer(const std::string& root, const std::string& portFile) : portFile_(portFile) {
        std::vector<std::string> args = {Tool(), "serve", "--root", root, "--port", "0", "--port-file", portFile};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay alive and unchanged until the
        // spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~ContentServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;
    // Tells only that the spawn succeeded; a child that exits later still counts as running.
    bool running() const { return pid_ > 0; }

    // Waits for the server to write its port; the address, or empty.
    std::string BaseUrl() const {
        // Only guards against a server that never comes up.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Files::ReadAll(portFile_).value_or("").empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string port = Files::ReadAll(portFile_).value_or("");
        if (port.empty()) return "";
        // Cuts trailing newlines: for "8123\n" the last other character is at 3, so erasing from 4
        // leaves "8123".
        port.erase(port.find_last_not_of("\n") + 1);
        return "http://127.0.0.1:" + port;
    }

  private:
    pid_t pid_ = -1;
    std::string portFile_;
};
