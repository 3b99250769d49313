#pragma once
#include <cstdint>
#include <string>

// One song: a catalogue song (path is its mp3 file name) or an imported one (path is the full
// file path on the device). The path is the song's identity everywhere.
class Item {
public:
    std::string path;
    std::string name;
    float bmp = 0;        // tempo, beats per minute
    float startTime = 0;  // seconds from the start of the file to the first beat
    std::int32_t diamonds = 0;
    std::string type;  // a SONGTYPE name, as the catalogue gives it
    std::int32_t version = 0;
    std::string tags;
    std::int32_t theme = 0;

    // Sane ranges of the catalogue's numbers; a record outside them is refused. A tempo or first
    // beat outside them gives a run that never lands or never ends.
    static constexpr float kMinBmp = 30;
    static constexpr float kMaxBmp = 300;
    static constexpr float kMaxStartTime = 600;
    static constexpr std::int32_t kMaxDiamonds = 1000000;

    Item() = default;
    Item(std::string path, std::string name, float bmp, float startTime, std::int32_t diamonds, std::string type,
         std::int32_t version);

    // After tempo detection of an imported song.
    void UpdateBPM(float newBmp, float newStartTime);
};
