// The tempo detector fed garbage samples. The first three bytes pick the shape of the sound: most
// inputs are eight seconds (the detector's least) at 8000 Hz mono, the cheapest sound it listens
// to, plus up to 247 frames; one in thirty-two takes two or three channels, another rate (up to
// 16 kHz, where the hop doubles) or up to two seconds more. The fuzzer keeps what is new, so half
// its corpus soon has an odd shape: longer sounds or higher rates made every execution dearer.
// The rest are 16-bit samples, repeated to that length, so every input reaches the listening.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/audio/TempoDetector.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    if (size < 5) return 0;
    static const int kRates[] = {8001, 11025, 12000, 16000};
    const int channels = data[0] < 248 ? 1 : 2 + data[0] % 2;
    const int rate = data[1] < 248 ? 8000 : kRates[data[1] % 4];
    const std::size_t extra = data[2] < 248 ? data[2] : static_cast<std::size_t>(data[2] % 3) * rate;
    const std::size_t frames = static_cast<std::size_t>(8 * rate) + extra;
    const std::size_t patternSize = (size - 3) / 2;
    const std::size_t n = frames * static_cast<std::size_t>(channels);
    // Exactly the samples given (not a reused buffer), so a read past them is caught.
    std::unique_ptr<std::int16_t[]> pcm(new std::int16_t[n]);
    std::size_t have = std::min(patternSize, n);
    std::memcpy(pcm.get(), data + 3, have * 2);
    for (; have < n; have *= 2) std::memcpy(pcm.get() + have, pcm.get(), std::min(have, n - have) * 2);
    auto r = TempoDetector::Analyze(pcm.get(), frames, channels, rate);
    if (r.found && !(r.bpm >= TempoDetector::kMinBpm / 2 && r.bpm <= TempoDetector::kMaxBpm * 2)) __builtin_trap();
    if (r.found && !(std::isfinite(r.firstBeat) && r.firstBeat >= 0)) __builtin_trap();
    return 0;
}
