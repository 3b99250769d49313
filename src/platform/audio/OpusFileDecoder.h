#pragma once
#include <optional>
#include <string>

#include "platform/audio/DecodeSink.h"

class ByteSource;

// Ogg Opus through libopusfile, always at 48 kHz: the pre-skip and the end trimming of the
// granule positions applied, so a beat encoded at t decodes at t; the output gain of the header
// applied; surround downmixed to stereo by the library.
class OpusFileDecoder {
public:
    static constexpr int kRate = 48000;
    static bool Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                       const DecodeProgress& progress);
    // TITLE of its OpusTags.
    static std::optional<std::string> Title(ByteSource& source);
};
