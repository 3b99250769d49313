#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

// RIFF WAVE files: the effect sounds and audio recordings. Reads PCM 8/16/24/32-bit and 32-bit
// float (any channel count, kept as is); writes 16-bit PCM.
class WavFile {
public:
    // Nullptr and the reason in *error when the file is missing or not a readable WAV.
    static AudioClipPtr Load(const std::string& path, std::string* error = nullptr);
    static AudioClipPtr Decode(std::string_view bytes, std::string name, std::string* error = nullptr);

    static std::string Encode(const AudioClip& clip);
    // Whole file or nothing (Files::WriteWhole).
    static bool Save(const std::string& path, const AudioClip& clip);

    // The 44-byte header of a 16-bit PCM file with dataBytes of samples.
    static std::string Header(int rate, int channels, std::uint32_t dataBytes);
};
