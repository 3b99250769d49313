/*
 * Writes the input events and frame durations of a run as one JSON object per line, and feeds such
 * a file back frame by frame. While recording, FrameDelta closes the previous frame and opens the
 * next, and Record collects the events in between, so FrameDelta has to run before the frame's
 * input. While replaying, FrameDelta supplies the recorded duration and ReplayFrame the events,
 * both looked up by Time::frameCount. The file starts with a header line and ends with the last
 * frame's number.
 */
#include "platform/core/InputRecorder.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "platform/core/LoopHooks.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
using json = nlohmann::json;
using Kind = InputEvent::Kind;

// Indexed by InputEvent::Kind, so the order must match the enum. These strings are the file
// format: renaming one makes existing recordings unreadable.
const char* const kNames[] = {"press", "move",   "release", "back",  "key",  "size",
                              "pause", "resume", "quit",    "keyup", "wheel", "stick"};

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

// Recording
std::unique_ptr<FILE, FileCloser> g_out;
std::int64_t g_frame = 0;
float g_dt = 0;
// No measured duration is expected to equal -1, so the first frame is always written.
float g_writtenDt = -1;
std::vector<InputEvent> g_events;

// Replay
bool g_replaying = false;
json g_header;
struct Frame {
    float dt = -1;  // -1: as the frame before
    std::vector<InputEvent> events;
};
// Holds only the frames that had a line; the gaps had no input and an unchanged duration.
std::map<std::int64_t, Frame> g_frames;
std::int64_t g_end = 0;
float g_replayDt = 1.0f / 60.0f;
const std::vector<InputEvent> kNone;

void WriteLine(const json& j) {
    std::string line = j.dump();
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), g_out.get());
}

void FlushFrame() {
    // Before the first FrameDelta there is no frame to write; events recorded by then stay in
    // g_events and go out with the first frame.
    if (!g_out || g_frame == 0) return;
    // A frame without input and with the duration last written needs no line. At a steady 0.016 s,
    // frame 1 is written and frames 2 and 3 are not.
    if (g_events.empty() && g_dt == g_writtenDt) return;
    json j{{"f", g_frame}, {"dt", g_dt}};
    if (!g_events.empty()) {
        json ev = json::array();
        for (const InputEvent& e : g_events) {
            json o{{"k", kNames[static_cast<int>(e.kind)]}};
            if (e.kind == Kind::Press || e.kind == Kind::Move || e.kind == Kind::Size || e.kind == Kind::Wheel) {
                o["x"] = e.x;
                o["y"] = e.y;
            } else if (e.kind == Kind::Key || e.kind == Kind::KeyUp || e.kind == Kind::Stick) {
                o["x"] = e.x;
            }
            // Only dated events get a time; the others read back as -1.
            if (e.at >= 0) o["t"] = e.at;
            ev.push_back(std::move(o));
        }
        j["ev"] = std::move(ev);
    }
    WriteLine(j);
    g_writtenDt = g_dt;
    g_events.clear();
}

bool ParseKind(const std::string& name, Kind& out) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (name == kNames[i]) {
            out = static_cast<Kind>(i);
            return true;
        }
    return false;
}
}  // namespace

bool InputRecorder::StartRecording(const std::string& path, const json& header) {
    // Finishes a recording already running, with its end line, before the new file is opened.
    Stop();
    g_out.reset(std::fopen(path.c_str(), "w"));
    if (!g_out) {
        Log::Line("InputRecorder.StartRecording ex:cannot write " + path);
        return false;
    }
    json h = header;
    // The mark LoadReplay demands on the first line.
    h["input_recording"] = 1;
    WriteLine(h);
    g_frame = 0;
    g_writtenDt = -1;
    g_events.clear();
    return true;
}

void InputRecorder::Stop() {
    if (!g_out) return;
    // The last frame is still pending, because FrameDelta writes a frame only when the next one
    // starts.
    FlushFrame();
    WriteLine(json{{"end", g_frame}});
    g_out.reset();
}

bool InputRecorder::Recording() { return g_out != nullptr; }

bool InputRecorder::LoadReplay(const std::string& path, std::string& error) {
    // Stays false until the whole file has been read, so a failed load never replays the part it
    // had stored.
    g_replaying = false;
    g_frames.clear();
    g_end = 0;
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int n = 0;
    bool ended = false;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        // With exceptions off, a syntax error gives a discarded value, which the object test below
        // turns into an error with its line number.
        json j = json::parse(line, nullptr, false);
        auto bad = [&](const std::string& why) {
            error = path + " line " + std::to_string(n) + ": " + why;
            return false;
        };
        if (!j.is_object()) return bad("not a JSON object");
        if (n == 1) {
            if (!j.contains("input_recording")) return bad("not an input recording");
            g_header = j;
            continue;
        }
        if (j.contains("end")) {
            if (!j["end"].is_number_integer()) return bad("end is not a frame number");
            g_end = j["end"].get<std::int64_t>();
            ended = true;
            continue;
        }
        if (!j.contains("f") || !j["f"].is_number_integer()) return bad("no frame number");
        // Lines with the same frame number merge: their events are appended and the later duration
        // wins.
        Frame& fr = g_frames[j["f"].get<std::int64_t>()];
        if (j.contains("dt")) {
            if (!j["dt"].is_number() || j["dt"].get<double>() < 0) return bad("bad frame duration");
            fr.dt = j["dt"].get<float>();
        }
        if (j.contains("ev")) {
            if (!j["ev"].is_array()) return bad("ev is not a list");
            for (const json& o : j["ev"]) {
                InputEvent e;
                if (!o.is_object() || !o.contains("k") || !o["k"].is_string() || !ParseKind(o["k"], e.kind))
                    return bad("unknown input");
                if (o.contains("x") && o["x"].is_number()) e.x = o["x"].get<float>();
                if (o.contains("y") && o["y"].is_number()) e.y = o["y"].get<float>();
                if (o.contains("t") && o["t"].is_number()) e.at = o["t"].get<double>();
                // A key without its number is a key the game does not read by name.
                if ((e.kind == Kind::Key || e.kind == Kind::KeyUp) && !o.contains("x")) e.x = -1;
                fr.events.push_back(e);
            }
        }
    }
    if (n == 0) {
        error = path + " is empty";
        return false;
    }
    if (!ended) {
        // A recording cut short (a killed run) still replays up to its last frame.
        g_end = g_frames.empty() ? 0 : g_frames.rbegin()->first;
        Log::Line("InputRecorder.LoadReplay " + path + " has no end line, replaying " + std::to_string(g_end) +
                  " frames");
    }
    g_replaying = true;
    g_replayDt = 1.0f / 60.0f;
    return true;
}

bool InputRecorder::Replaying() { return g_replaying; }
const json& InputRecorder::ReplayHeader() { return g_header; }

float InputRecorder::FrameDelta(float measured) {
    if (g_replaying) {
        // A frame without a duration repeats the last one: with lines for frames 1 and 5, frames 2
        // to 4 run at frame 1's. Until the first is found it is 1/60 s.
        auto it = g_frames.find(Time::frameCount);
        if (it != g_frames.end() && it->second.dt >= 0) g_replayDt = it->second.dt;
        return g_replayDt;
    }
    if (g_out) {
        // Must come before g_frame and g_dt change, since it writes the finished frame from them.
        FlushFrame();
        g_frame = Time::frameCount;
        g_dt = measured;
    }
    return measured;
}

void InputRecorder::Record(const InputEvent& e) {
    if (g_out) g_events.push_back(e);
}

const std::vector<InputEvent>& InputRecorder::ReplayFrame() {
    if (!g_replaying) return kNone;
    // Quit is asked for on the last frame, whose events are still returned below.
    if (Time::frameCount >= g_end) LoopHooks::Quit();
    auto it = g_frames.find(Time::frameCount);
    return it == g_frames.end() ? kNone : it->second.events;
}

void InputRecorder::Reset() {
    // Closes the file without the pending frame or an end line; Stop is the call that completes a
    // recording.
    g_out.reset();
    g_frame = 0;
    g_writtenDt = -1;
    g_events.clear();
    g_replaying = false;
    g_header = json();
    g_frames.clear();
    g_end = 0;
}
