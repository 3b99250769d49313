// The FLAC decoder (native and in Ogg) and its tag reading on bytes (an imported song file).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/ByteSource.h"
#include "platform/audio/FlacDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool ogg : {false, true}) {
        auto src = ByteSource::OfBytes(bytes);
        std::int64_t frames = 0;
        DecodeSink sink{[](int, int channels, std::int64_t) { return channels == 1 || channels == 2; },
                        [&](const std::int16_t*, std::size_t n) { return (frames += static_cast<std::int64_t>(n)) < (1 << 24); }};
        std::string error;
        FlacDecoder::Decode(*src, ogg, sink, &error, nullptr);
        auto tags = ByteSource::OfBytes(bytes);
        FlacDecoder::Title(*tags, ogg);
    }
    return 0;
}
