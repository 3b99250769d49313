#pragma once
#include <optional>
#include <string>

#include "platform/audio/DecodeSink.h"

class ByteSource;

// WAV songs (RIFF, RF64; PCM 8/16/24/32-bit, float 32/64-bit, extensible), read piece by piece
// by our own reader: libsndfile 1.2 looped for ever on a few damaged headers the fuzzer made.
// The data chunk must be whole: a file cut short of the size its header gives fails.
class WavDecoder {
public:
    static bool Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                       const DecodeProgress& progress);
    // The INAM of its LIST/INFO chunk.
    static std::optional<std::string> Title(ByteSource& source);
};
