#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The --events file: one JSON object per game event, with "event", "t" (game seconds) and
// "since_start" (real seconds since the process started, when it was written).
class EventLog {
public:
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    static void Write(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    // Dated at game time `at` (no later than the frame) instead of now: an event found after it
    // happened, such as a landing found by the physics step after the touch.
    static void WriteAt(double at, const std::string& event, nlohmann::json fields);
};
