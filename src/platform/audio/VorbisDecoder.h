#pragma once
#include <optional>
#include <string>

#include "platform/audio/DecodeSink.h"

class ByteSource;

// Ogg Vorbis through libvorbisfile: the exact length from the last granule position (the
// encoder's padding trimmed), the first link of a chained file, surround folded to stereo.
class VorbisDecoder {
public:
    static bool Decode(ByteSource& source, const DecodeSink& sink, std::string* error,
                       const DecodeProgress& progress);
    // TITLE of its comment header.
    static std::optional<std::string> Title(ByteSource& source);
};
