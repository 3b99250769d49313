#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Encodes 16-bit PCM to mp3 with libmp3lame (CBR, with the LAME info tag so decoders can drop the
// encoder delay and padding).
class Mp3Encoder {
public:
    // Mp3 bytes, or empty with *error set.
    static std::string Encode(const std::vector<std::int16_t>& pcm, int rate, int channels, int kbps,
                              std::string* error);
};
