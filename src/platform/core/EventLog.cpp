#include "platform/core/EventLog.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
FILE* g_file = nullptr;
// Taken while the program is being set up, before main: start-up is measured from here.
const auto g_processStart = std::chrono::steady_clock::now();
}

bool EventLog::Open(const std::string& path) {
    Close();
    g_file = fopen(path.c_str(), "w");
    if (!g_file) Log::Line("EventLog.Open ex:cannot write " + path);
    return g_file != nullptr;
}

void EventLog::Close() {
    if (g_file) fclose(g_file);
    g_file = nullptr;
}

bool EventLog::IsOpen() { return g_file != nullptr; }

void EventLog::Write(const std::string& event, nlohmann::json fields) { WriteAt(Time::time, event, std::move(fields)); }

void EventLog::WriteAt(double at, const std::string& event, nlohmann::json fields) {
    if (!g_file) return;
    if (!fields.is_object()) fields = nlohmann::json::object();
    fields["event"] = event;
    fields["t"] = at;
    // Real seconds since the process started, on every clock, so start-up, screen opening and
    // song entry can be timed from the file alone.
    fields["since_start"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
    if (!Clock::IsVirtual()) {
        // On the real clock: the monotonic wall moment of this game time, for outside measurement
        // (the frame began at frameStartClock and steps to frameTime; a physics event lies before).
        double ahead = Time::frameTime - at;
        double rate = Time::clockRate > 0 ? Time::clockRate : 1;
        fields["wall"] = Clock::SteadyStart() + Time::frameStartClock - ahead / rate;
    }
    // Names from files and servers need not be UTF-8; a bad byte must not lose the event.
    std::string line = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line.push_back('\n');
    fwrite(line.data(), 1, line.size(), g_file);
    fflush(g_file);  // a killed run still leaves every event written so far
}
