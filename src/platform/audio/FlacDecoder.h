#pragma once
#include <optional>
#include <string>

#include "platform/audio/DecodeSink.h"

class ByteSource;

// FLAC, native or in Ogg, through libFLAC: exact samples, any depth to 16 bits. A file cut short
// of its announced samples, or with a frame whose CRC does not match, fails.
class FlacDecoder {
public:
    static bool Decode(ByteSource& source, bool ogg, const DecodeSink& sink, std::string* error,
                       const DecodeProgress& progress);
    // TITLE of its Vorbis comment block.
    static std::optional<std::string> Title(ByteSource& source, bool ogg);
};
