#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/DecodeSink.h"

// Collects a decoder's samples in one buffer reserved once from the announced length, so the
// decoded song takes its size and is never copied.
struct ClipSink {
    int rate = 0, channels = 0;
    std::vector<std::int16_t> pcm;
    DecodeSink Sink() {
        return {[this](int r, int c, std::int64_t announced) {
                    rate = r;
                    channels = c;
                    if (announced > 0) pcm.reserve(static_cast<std::size_t>(announced) * c);
                    return true;
                },
                [this](const std::int16_t* s, std::size_t n) {
                    pcm.insert(pcm.end(), s, s + n);
                    return true;
                }};
    }
    AudioClipPtr Clip(std::string name) {
        pcm.resize(pcm.size() / channels * channels);
        pcm.shrink_to_fit();  // nothing to do when the announced length was exact
        return AudioClip::Create(std::move(name), rate, channels, std::move(pcm));
    }
};
