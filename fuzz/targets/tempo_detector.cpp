// The tempo detector fed garbage samples. The first two bytes pick the channel count and the rate;
// the rest are 16-bit samples, repeated to the eight seconds the detector needs at the least (the
// third byte adds up to twelve more), so every input reaches the listening itself.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio/TempoDetector.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    if (size < 5) return 0;
    static const int kRates[] = {8000, 8000, 8000, 11025, 22050, 7999, 1, 0};
    const int channels = 1 + data[0] % 3;
    const int rate = kRates[data[1] % 8];
    const double seconds = 8.0 + (data[2] % 13);
    std::vector<std::int16_t> pattern((size - 3) / 2);
    if (pattern.empty()) return 0;
    std::memcpy(pattern.data(), data + 3, pattern.size() * 2);
    const std::size_t frames = static_cast<std::size_t>(seconds * (rate > 0 ? rate : 8000));
    std::vector<std::int16_t> pcm(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = pattern[i % pattern.size()];
    auto r = TempoDetector::Analyze(pcm.data(), frames, channels, rate);
    if (r.found && !(r.bpm >= TempoDetector::kMinBpm / 2 && r.bpm <= TempoDetector::kMaxBpm * 2)) __builtin_trap();
    if (r.found && !(std::isfinite(r.firstBeat) && r.firstBeat >= 0)) __builtin_trap();
    return 0;
}
