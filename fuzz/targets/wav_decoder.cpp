// The WAV reader (RIFF, RF64) and its tag reading on bytes (an imported song file).
#include "DecoderFuzz.h"
#include "platform/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzDecoder(
        data, size, [](ByteSource& s, const DecodeSink& sink, std::string* error) { WavDecoder::Decode(s, sink, error, nullptr); },
        [](ByteSource& s) { WavDecoder::Title(s); });
}
