#pragma once
#include <optional>
#include <string>

#include "platform/audio/DecodeSink.h"

class ByteSource;

// WAV songs (RIFF, RF64; PCM of any depth, float, extensible) through libsndfile, read piece by
// piece. The data chunk must be whole: a file cut short of the size its header gives fails.
class WavDecoder {
public:
    static bool Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                       const DecodeProgress& progress);
    // The INAM of its LIST/INFO chunk.
    static std::optional<std::string> Title(ByteSource& source);
};
