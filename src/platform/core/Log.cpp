/*
 * Sends lines to stderr and to a size-limited file, and thins out floods of similar ones.
 * Log::Line counts a text under its kind and hands it to Emit, which writes it or, while no file
 * is open, keeps it in g_early for SetFile to write later. The helpers in the anonymous namespace
 * take no lock: the public methods hold g_mutex around them, and locking it again would deadlock.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
std::string g_path;
std::size_t g_fileBytes = 0;
bool g_quiet = false;
bool g_capturing = false;
std::string g_capture;
std::vector<std::string> g_early;  // lines before the data folder is known

// Repeated lines: per kind of line (its text up to the first ':'), at most Log::kRepeatLimit in a
// window of Log::kRepeatWindowSeconds; the rest are counted and summarised in one line.
struct Kind {
    int written = 0;
    long long leftOut = 0;
};
std::map<std::string, Kind> g_kinds;
std::chrono::steady_clock::time_point g_windowStart = std::chrono::steady_clock::now();

// "Scene.Load ex:no file" counts as "Scene.Load ex". Without a colon the whole text is the key;
// either way it is cut to 80 characters to keep the map small.
std::string KindOf(std::string_view text) {
    std::string_view key = text.substr(0, text.find(':'));
    return std::string(key.substr(0, 80));
}

void Rotate() {
    if (!g_file) return;
    std::fclose(g_file);
    std::error_code ec;
    std::filesystem::rename(g_path, g_path + ".1", ec);  // replaces the older one
    g_file = std::fopen(g_path.c_str(), "a");
    g_fileBytes = 0;
}

void Emit(std::string_view text) {
    if (!g_quiet) {
        fwrite(text.data(), 1, text.size(), stderr);
        fputc('\n', stderr);
    }
    if (g_file) {
        if (g_fileBytes + text.size() + 1 > Log::kFileCap) Rotate();
        // Asked again because Rotate leaves g_file null when the file cannot be reopened.
        if (g_file) {
            fwrite(text.data(), 1, text.size(), g_file);
            fputc('\n', g_file);
            fflush(g_file);
            g_fileBytes += text.size() + 1;
        }
    } else if (g_early.size() < 1000) {
        g_early.emplace_back(text);
    }
}

// Summaries of the kinds cut short in the window that ends now.
void CloseWindow() {
    auto kinds = std::move(g_kinds);
    g_kinds.clear();
    for (const auto& [key, kind] : kinds)
        if (kind.leftOut > 0)
            Emit("Log: " + std::to_string(kind.leftOut) + " more lines like \"" + key + "\" left out");
    g_windowStart = std::chrono::steady_clock::now();
}
}  // namespace

void Log::Line(std::string_view text) {
    std::lock_guard lock(g_mutex);
    if (g_capturing) {
        g_capture.append(text);
        g_capture.push_back('\n');
    }
    // The window is only checked when a line arrives, so a summary may come late. The limit of
    // 4096 kinds bounds the map when the texts keep changing.
    if (std::chrono::steady_clock::now() - g_windowStart >= std::chrono::seconds(kRepeatWindowSeconds) ||
        g_kinds.size() >= 4096)
        CloseWindow();
    // Of 130 lines of one kind in a window, 100 are written and 30 counted for the summary.
    Kind& kind = g_kinds[KindOf(text)];
    if (kind.written >= kRepeatLimit) {
        ++kind.leftOut;
        return;
    }
    ++kind.written;
    // A text of 5000 bytes becomes its first 4096 and "... (5000 bytes)"; the capture above has it
    // whole.
    if (text.size() > kLineCap) {
        std::string cut(text.substr(0, kLineCap));
        cut += "... (" + std::to_string(text.size()) + " bytes)";
        Emit(cut);
    } else {
        Emit(text);
    }
}

void Log::SetFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file) fclose(g_file);
    g_path = path;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    g_fileBytes = ec ? 0 : static_cast<std::size_t>(size);
    g_file = fopen(path.c_str(), "a");
    if (g_file) {
        if (g_fileBytes > kFileCap / 2) Rotate();  // each start begins with room
        // Moved out first, since Emit may append to g_early if a rotation loses the file during
        // the loop.
        auto early = std::move(g_early);
        g_early.clear();
        for (auto& l : early) Emit(l);
    }
    g_early.clear();
}

void Log::CloseFile() {
    std::lock_guard lock(g_mutex);
    // Before the file closes, so that the pending summaries still reach it.
    CloseWindow();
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
