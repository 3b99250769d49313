/*
 * Feeds interleaved stereo to a real-time Rubber Band stretcher and mixes its output into the
 * caller's buffer. Start resets and primes it; after that the caller asks Wanted, calls Feed, and
 * collects with TakeAdd. Available drops the output that belongs to the priming pad, and TakeAdd
 * goes through it, so the pad is not heard. Input and output share the same scratch buffers, so
 * calls on one object must not overlap.
 */
#include "platform/audio/MusicStretch.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <vector>

using RubberBand::RubberBandStretcher;

struct MusicStretch::Impl {
    explicit Impl(int rate)
        : rb(static_cast<std::size_t>(rate), 2,
             RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFiner) {
        // Promises the stretcher blocks of at most kMax frames; Process keeps to it.
        rb.setMaxProcessSize(kMax);
        for (auto& c : ch) c.resize(kMax);
    }
    static constexpr int kMax = 4096;
    RubberBandStretcher rb;
    // Scratch, one array per channel, for input and output alike; its contents matter only within
    // one call.
    std::vector<float> ch[2];
    // Output frames of the pad still to be dropped.
    int delay = 0;

    // Splits the input into blocks of kMax: 10000 frames go in as 4096, 4096 and 1808. The false
    // passed to process says that more input will follow.
    void Process(const float* in, int frames) {
        while (frames > 0) {
            const int n = std::min(frames, kMax);
            for (int i = 0; i < n; ++i) ch[0][i] = in[2 * i], ch[1][i] = in[2 * i + 1];
            const float* p[2] = {ch[0].data(), ch[1].data()};
            rb.process(p, static_cast<std::size_t>(n), false);
            in += 2 * n;
            frames -= n;
        }
    }
};

MusicStretch::MusicStretch(int rate) : impl_(std::make_unique<Impl>(rate)) {}
MusicStretch::~MusicStretch() = default;

int MusicStretch::Latency() const { return static_cast<int>(impl_->rb.getStartDelay()); }
int MusicStretch::StartPad() const { return static_cast<int>(impl_->rb.getPreferredStartPad()); }

// The speed is set before the pad goes in, so the pad is stretched at the new ratio. pad must hold
// StartPad() frames of two floats.
void MusicStretch::Start(const float* pad, double speed) {
    impl_->rb.reset();
    SetSpeed(speed);
    impl_->Process(pad, StartPad());
    impl_->delay = Latency();  // output that belongs to the pad: dropped as it comes
}

void MusicStretch::SetSpeed(double speed) {
    // Each new ratio restarts the stretcher's own rounding: set it only when it changes.
    const double ratio = 1.0 / std::clamp(speed, 0.25, 8.0);
    if (std::fabs(ratio - impl_->rb.getTimeRatio()) > 1e-9) impl_->rb.setTimeRatio(ratio);
}

int MusicStretch::Wanted() const {
    // None required yet output still short: a block of ordinary size rather than single frames.
    const int n = static_cast<int>(impl_->rb.getSamplesRequired());
    return n > 0 ? std::min(n, Impl::kMax) : 256;
}

void MusicStretch::Feed(const float* interleaved, int frames) { impl_->Process(interleaved, frames); }

int MusicStretch::Available() const {
    // The pad's own output is not counted: it is dropped first.
    Impl& s = *impl_;
    // Discards although the method is const, since constness does not reach through impl_. Each
    // piece must fit the scratch arrays.
    while (s.delay > 0 && s.rb.available() > 0) {
        const int n = std::min({s.delay, s.rb.available(), Impl::kMax});
        float* p[2] = {s.ch[0].data(), s.ch[1].data()};
        s.rb.retrieve(p, static_cast<std::size_t>(n));
        s.delay -= n;
    }
    return s.delay > 0 ? 0 : std::max(0, s.rb.available());
}

int MusicStretch::TakeAdd(float* out, int frames, float g0, float g1) {
    Impl& s = *impl_;
    // Takes at most kMax frames per call, so a larger request needs several.
    const int n = std::min({frames, Available(), Impl::kMax});
    if (n <= 0) return 0;
    float* p[2] = {s.ch[0].data(), s.ch[1].data()};
    s.rb.retrieve(p, static_cast<std::size_t>(n));
    // The slope spans the frames asked for, not those taken: going 0 to 1 over 100 with 50
    // available ends at 0.5.
    const float dg = (g1 - g0) / static_cast<float>(frames);
    for (int i = 0; i < n; ++i) {
        const float g = g0 + dg * static_cast<float>(i + 1);
        out[2 * i] += s.ch[0][i] * g;
        out[2 * i + 1] += s.ch[1][i] * g;
    }
    return n;
}
