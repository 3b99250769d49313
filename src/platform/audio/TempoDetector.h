#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

// Finds the tempo and the first beat of a song by listening to it (onsets where the sound's level
// rises, or aubio's spectral flux for music without a loud pulse, then a steady beat grid fitted
// to the onsets; the first beat is where the steady run of strong beats starts). Made for steady-tempo music: when the onsets do
// not form a steady grid the result says so and the caller keeps its own values.
class TempoDetector {
public:
    // Tempi searched; a song outside the range comes out at half or double its tempo.
    static constexpr float kMinBpm = 62;
    static constexpr float kMaxBpm = 190;
    // Only the first ten minutes are listened to.
    static constexpr int kMaxSeconds = 600;

    struct Result {
        bool found = false;  // false: failed or unsure; bpm and firstBeat are then meaningless
        float bpm = 0;
        float firstBeat = 0;    // seconds from the start of the file to the first beat of the grid
        float confidence = 0;   // share of the grid's beats that hold an onset, 0 to 1
        int beats = 0;          // beats of the grid that hold an onset
        std::string reason;     // why nothing was found
        bool unreadable = false;  // the file could not be decoded at all: no song to play
    };

    // Analyses interleaved 16-bit samples. progress (optional) goes from 0 to 1 as it works.
    static Result Analyze(const std::int16_t* pcm, std::size_t frames, int channels, int rate,
                          std::atomic<float>* progress = nullptr);
    static Result Analyze(const AudioClip& clip, std::atomic<float>* progress = nullptr);
    // Decodes a song file (SongDecoder) and analyses it (any thread).
    static Result AnalyzeFile(const std::string& path, std::atomic<float>* progress = nullptr);

    // A detection running on the decode worker; its completion comes on the main thread in a
    // later frame. Dropping the handle does not stop the work but the completion still runs.
    struct Job {
        std::atomic<float> progress{0};
        std::atomic<bool> done{false};
        Result result;  // valid once done (read on the main thread)
    };
    static std::shared_ptr<Job> DetectAsync(const std::string& path,
                                            std::function<void(const Result&)> onDone = nullptr);
};
