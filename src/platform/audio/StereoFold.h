#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Folds the channels of a surround file into stereo as they are decoded (a song is kept and
// mixed as stereo at most), with the usual weights: centre and back at -3 dB to their side,
// the low-frequency channel left out, each side scaled so it cannot clip.
class StereoFold {
public:
    // Channel orders differ by format: WAV and FLAC put centre third, Vorbis second.
    enum class Order { WavFlac, Vorbis };
    StereoFold(int channels, Order order);

    int channelsIn() const { return in_; }
    int channelsOut() const { return in_ > 2 ? 2 : in_; }
    // One frame of channelsIn() samples (any scale) to channelsOut() 16-bit samples.
    void Frame(const float* in, std::int16_t* out) const;

private:
    int in_;
    std::vector<float> left_, right_;
};
