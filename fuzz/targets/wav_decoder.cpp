// The WAV reader (RIFF, RF64) and its tag reading on bytes (an imported song file).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/ByteSource.h"
#include "platform/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto src = ByteSource::OfBytes(bytes);
    std::int64_t samples = 0;
    DecodeSink sink{[](int, int channels, std::int64_t) { return channels == 1 || channels == 2; },
                    [&](const std::int16_t*, std::size_t n) { return (samples += static_cast<std::int64_t>(n)) < (1 << 24); }};
    std::string error;
    WavDecoder::Decode(*src, sink, &error, nullptr);
    auto tags = ByteSource::OfBytes(bytes);
    WavDecoder::Title(*tags);
    return 0;
}
