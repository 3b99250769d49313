#pragma once
// What every decoder target does with its bytes: decode them as an imported song (a sink that
// takes mono or stereo and stops past 16 M samples, so a lying header cannot fill the memory),
// then read their title.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/ByteSource.h"
#include "platform/audio/DecodeSink.h"

template <class Decode, class Title>
int FuzzDecoder(const std::uint8_t* data, std::size_t size, Decode decode, Title title) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto src = ByteSource::OfBytes(bytes);
    std::int64_t samples = 0;
    DecodeSink sink{[](int, int channels, std::int64_t) { return channels == 1 || channels == 2; },
                    [&](const std::int16_t*, std::size_t n) { return (samples += static_cast<std::int64_t>(n)) < (1 << 24); }};
    std::string error;
    decode(*src, sink, &error);
    auto tags = ByteSource::OfBytes(bytes);
    title(*tags);
    return 0;
}
