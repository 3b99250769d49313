#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/DecodeSink.h"

class ByteSource;

// Decodes a whole mp3 (MPEG-1/2/2.5 layer III, mono or stereo, any bit rate, ID3 tags) into a
// 16-bit clip with libmpg123. Gapless: the encoder delay and padding are removed, so a beat
// encoded at t decodes at t. Safe to call from any thread; each call has its own handle.
// Anything that is not a complete mp3 (missing, empty, random bytes, another format, cut off
// before the length its header announces) fails with the reason, never a crash or a hang.
class Mp3Decoder {
public:
    // Longer files are refused: an hour is 635 MB of decoded stereo, more than a song needs.
    static constexpr int kMaxSeconds = 3600;
    // Bigger files are refused before reading (a 60-minute 320 kbps mp3 is 144 MB).
    static constexpr std::size_t kMaxFileBytes = 256u << 20;

    // progress (optional) gets the share of the file decoded so far, 0 to 1, now and then.
    using Progress = DecodeProgress;
    static AudioClipPtr DecodeFile(const std::string& path, std::string* error = nullptr,
                                   const Progress& progress = nullptr);
    // Streams the samples of a file as they are decoded, reading the file piece by piece.
    using Sink = DecodeSink;
    // False with the reason when the file is no complete mp3; the checks that need the whole file
    // (frame coverage, cut short) come after the last samples were written.
    static bool DecodeFileTo(const std::string& path, const Sink& sink, std::string* error = nullptr,
                             const Progress& progress = nullptr);
    static bool DecodeSource(ByteSource& source, const Sink& sink, std::string* error = nullptr,
                             const Progress& progress = nullptr);
    // The title of its ID3 tags (v2, else v1), as written; nothing without one.
    static std::optional<std::string> Title(ByteSource& source);
    static AudioClipPtr DecodeBytes(std::string_view bytes, std::string name, std::string* error = nullptr,
                                    const Progress& progress = nullptr);
};
