#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
bool g_quiet = false;
bool g_capturing = false;
std::string g_capture;
std::vector<std::string> g_early;  // lines before the data folder is known
}  // namespace

void Log::Line(std::string_view text) {
    std::lock_guard lock(g_mutex);
    if (!g_quiet) {
        fwrite(text.data(), 1, text.size(), stderr);
        fputc('\n', stderr);
    }
    if (g_file) {
        fwrite(text.data(), 1, text.size(), g_file);
        fputc('\n', g_file);
        fflush(g_file);
    } else if (g_early.size() < 1000) {
        g_early.emplace_back(text);
    }
    if (g_capturing) {
        g_capture.append(text);
        g_capture.push_back('\n');
    }
}

void Log::SetFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file) fclose(g_file);
    g_file = fopen(path.c_str(), "a");
    if (g_file) {
        for (auto& l : g_early) {
            fwrite(l.data(), 1, l.size(), g_file);
            fputc('\n', g_file);
        }
        fflush(g_file);
    }
    g_early.clear();
}

void Log::CloseFile() {
    std::lock_guard lock(g_mutex);
    if (g_file) fclose(g_file);
    g_file = nullptr;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(g_mutex);
    g_quiet = quiet;
}

void Log::StartCapture() {
    std::lock_guard lock(g_mutex);
    g_capturing = true;
    g_capture.clear();
}

std::string Log::Captured() {
    std::lock_guard lock(g_mutex);
    return g_capture;
}
