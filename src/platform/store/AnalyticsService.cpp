/*
 * Turns each event into a JSON object, keeps it in a bounded list in memory and, while a file is
 * open, appends it there as one line. Open, Close and LogEvent share one file handle; the list is
 * independent of it and outlives Close.
 */
#include "platform/store/AnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/Log.h"

namespace {
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
std::unique_ptr<FILE, FileCloser> g_file;
std::string g_path;
// Reset by Open, so each opening can log one write failure.
bool g_failureLogged = false;
std::vector<nlohmann::json> g_recent;

double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

void AnalyticsService::Open(const std::string& path) {
    Close();
    g_file.reset(fopen(path.c_str(), "a"));
    g_path = path;
    g_failureLogged = false;
    if (!g_file) Log::Line("AnalyticsService.Open ex:" + path + ": " + std::strerror(errno));
}

void AnalyticsService::Close() { g_file.reset(); }

bool AnalyticsService::IsOpen() { return g_file != nullptr; }

void AnalyticsService::LogEvent(const std::string& name, const nlohmann::json& params) {
    nlohmann::json ev = {{"event", name},
                         {"params", params.is_null() ? nlohmann::json::object() : params},
                         {"time", UnixSeconds()}};
    // Drops the oldest first: with 200 events held, the next one removes the first and the count
    // stays 200.
    if (g_recent.size() >= kRecentMax) g_recent.erase(g_recent.begin());
    g_recent.push_back(ev);
    if (!g_file) return;
    // Names and parameters may carry file names of any encoding: replace bad bytes, never throw.
    std::string line = ev.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    bool ok = fwrite(line.data(), 1, line.size(), g_file.get()) == line.size();
    // The flush comes first in the expression so that it also runs after a short write.
    ok = fflush(g_file.get()) == 0 && ok;
    if (!ok && !g_failureLogged) {
        g_failureLogged = true;
        Log::Line("AnalyticsService.LogEvent ex:" + g_path + ": " + std::strerror(errno));
    }
}

const std::vector<nlohmann::json>& AnalyticsService::Recent() { return g_recent; }

void AnalyticsService::ClearRecent() { g_recent.clear(); }
