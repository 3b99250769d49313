#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The analytics service: each event is appended as one JSON line
// {"event": name, "params": {...}, "time": unix seconds} to analytics.jsonl and flushed at once.
// The last events are also kept in memory so other components' tests can see what was reported.
// Fire and forget: a write failure is logged once and never reaches the caller.
class AnalyticsService {
public:
    static constexpr std::size_t kRecentMax = 200;

    // Appends to path (created if missing). Until opened, events only reach Recent().
    static void Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    static void LogEvent(const std::string& name, const nlohmann::json& params = nlohmann::json::object());

    // The last kRecentMax events, oldest first, in the form written to the file.
    static const std::vector<nlohmann::json>& Recent();
    static void ClearRecent();
};
