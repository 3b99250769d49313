#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/AudioClip.h"

// Decodes a whole mp3 (MPEG-1/2/2.5 layer III, mono or stereo, any bit rate, ID3 tags) into a
// 16-bit clip with libmpg123. Gapless: the encoder delay and padding are removed, so a beat
// encoded at t decodes at t. Safe to call from any thread; each call has its own handle.
// Anything that is not a complete mp3 (missing, empty, random bytes, another format, cut off
// before the length its header announces) fails with the reason, never a crash or a hang.
class Mp3Decoder {
public:
    static AudioClipPtr DecodeFile(const std::string& path, std::string* error = nullptr);
    static AudioClipPtr DecodeBytes(std::string_view bytes, std::string name, std::string* error = nullptr);
};
