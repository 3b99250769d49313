// The tempo detector fed garbage samples: the bytes are 16-bit samples; the first two pick the
// channel count and the rate.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio/TempoDetector.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    if (size < 2) return 0;
    static const int kRates[] = {8000, 11025, 22050, 44100, 48000, 96000, 1, 0};
    const int channels = 1 + data[0] % 3;
    const int rate = kRates[data[1] % 8];
    std::vector<std::int16_t> pcm((size - 2) / 2);
    if (!pcm.empty()) std::memcpy(pcm.data(), data + 2, pcm.size() * 2);
    const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
    auto r = TempoDetector::Analyze(pcm.data(), frames, channels, rate);
    if (r.found && !(r.bpm >= TempoDetector::kMinBpm / 2 && r.bpm <= TempoDetector::kMaxBpm * 2)) __builtin_trap();
    if (r.found && !(std::isfinite(r.firstBeat) && r.firstBeat >= 0)) __builtin_trap();
    return 0;
}
