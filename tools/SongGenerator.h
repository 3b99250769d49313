#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Synthesizes a song with a steady pulse for the game: a kick on every beat from the first-beat
// offset on, hats, bass and a chord pad, over a few sections. The same settings and seed give
// the same samples.
class SongGenerator {
public:
    struct Settings {
        double bpm = 120;
        double firstBeat = 0.5;  // seconds from the start to the first beat (a kick)
        double seconds = 90;
        std::uint32_t seed = 1;
        int rate = 44100;
    };
    struct Song {
        std::vector<std::int16_t> pcm;  // stereo, interleaved
        int rate = 44100;
        double previewStart = 0;  // a lively part to cut the preview from
        std::vector<std::string> sections;
    };

    static Song Generate(const Settings& s);
    // A stereo excerpt with 1 s fades at both ends.
    static std::vector<std::int16_t> Cut(const Song& song, double start, double seconds);
};
