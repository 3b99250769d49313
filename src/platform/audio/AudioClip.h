#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Decoded sound in memory: 16-bit PCM, interleaved, at the clip's own rate and channel count.
// Immutable once made, so the mixer thread can read it while the game holds it.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> pcm);

    static std::shared_ptr<const AudioClip> Create(std::string name, int frequency, int channels,
                                                   std::vector<std::int16_t> pcm);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Frames (samples per channel).
    std::int64_t samples() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
    const std::int16_t* data() const { return pcm_.data(); }
    const std::vector<std::int16_t>& pcm() const { return pcm_; }
    std::size_t bytes() const { return pcm_.size() * sizeof(std::int16_t); }

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::int64_t frames_;
    std::vector<std::int16_t> pcm_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;
