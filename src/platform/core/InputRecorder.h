#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/InputEvent.h"

// Writes every input the game receives, frame by frame with each frame's duration, to a JSON-lines
// file (--record-input), and plays such a file back (--replay): the same inputs on the same frames
// with the same frame durations, so a replayed run takes exactly the recorded course.
//
// File: a header line {"input_recording":1, ...the run's set-up...}, then one line per frame that
// has inputs or a new duration {"f":frame,"dt":seconds,"ev":[...]}, then {"end":frames}.
class InputRecorder {
public:
    // Starts writing; header holds the run's set-up (seed, options). False when the file cannot be
    // created.
    static bool StartRecording(const std::string& path, const nlohmann::json& header);
    // Finishes the file (the end line). Also safe when nothing is being recorded.
    static void Stop();
    static bool Recording();

    // Reads a recording; on a malformed file returns false with the reason.
    static bool LoadReplay(const std::string& path, std::string& error);
    static bool Replaying();
    static const nlohmann::json& ReplayHeader();

    // The engine's frame duration hook: recording keeps the measured one, replaying gives the
    // recorded one.
    static float FrameDelta(float measured);
    // Input's hook for every applied event.
    static void Record(const InputEvent& e);
    // The recorded inputs of this frame while replaying (empty otherwise); also asks the loop to
    // stop on the last recorded frame.
    static const std::vector<InputEvent>& ReplayFrame();

    static void Reset();  // tests
};
