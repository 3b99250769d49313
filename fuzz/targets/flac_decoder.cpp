// The FLAC decoder (native and in Ogg) and its tag reading on bytes (an imported song file).
#include "DecoderFuzz.h"
#include "platform/audio/FlacDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool ogg : {false, true})
        FuzzDecoder(
            data, size, [ogg](ByteSource& s, const DecodeSink& sink, std::string* error) { FlacDecoder::Decode(s, ogg, sink, error, nullptr); },
            [ogg](ByteSource& s) { FlacDecoder::Title(s, ogg); });
    return 0;
}
