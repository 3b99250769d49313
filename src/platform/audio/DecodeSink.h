#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// Where a decoder puts the samples of a song as they come, so no decoder holds a second copy.
struct DecodeSink {
    // Once, before any samples: the format and the announced length in frames (0: unknown).
    std::function<bool(int rate, int channels, std::int64_t announcedFrames)> start;
    // Interleaved 16-bit samples as they come. False from either stops the decoding.
    std::function<bool(const std::int16_t* samples, std::size_t count)> write;
};

// The share of the file decoded so far, 0 to 1, now and then.
using DecodeProgress = std::function<void(float)>;
