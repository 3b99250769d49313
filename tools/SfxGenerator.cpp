/*
 * Synthesizes the effects as lists of 16-bit samples. For each one, All makes a silent buffer of
 * doubles, lets a small recipe mix Tone and Noise layers into it, and has Finish scale the sum to
 * a chosen peak. Layers add up, so their order within a recipe does not matter, and their gains
 * count only relative to one another. Noise seeds are fixed, so repeated runs give the same
 * sounds.
 */
#include "SfxGenerator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {
constexpr double kTau = 6.283185307179586;
constexpr int R = SfxGenerator::kRate;

using Signal = std::vector<double>;

Signal Silence(double seconds) { return Signal(static_cast<std::size_t>(seconds * R), 0.0); }

// A tone from `start` for `len` seconds; shape 0 sine, 1 square, 2 triangle; exponential decay.
void Tone(Signal& s, double start, double len, double f0, double f1, int shape, double gain, double decay) {
    double phase = 0;
    const std::size_t a = static_cast<std::size_t>(start * R);
    const std::size_t n = static_cast<std::size_t>(len * R);
    // A layer that reaches past the end of the buffer is cut off there.
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        double t = static_cast<double>(i) / R;
        // The pitch glides by equal ratios in equal times, so f0 must not be zero. From 620 to 70
        // Hz it passes about 208 Hz halfway, not 345.
        double f = f0 * std::pow(f1 / f0, t / len);
        // Adding up the phase step by step keeps the wave continuous while the pitch moves. It is
        // counted in turns and wrapped to 0..1.
        phase += f / R;
        phase -= std::floor(phase);
        double v = shape == 0 ? std::sin(kTau * phase) : shape == 1 ? (phase < 0.5 ? 0.6 : -0.6) : 4 * std::abs(phase - 0.5) - 1;
        // Rises over 1/600 s and falls over the last 1/300 s, because a sudden start or stop would
        // be heard as a click.
        double env = std::min(1.0, t * 600) * std::exp(-t * decay) * std::min(1.0, (len - t) * 300);
        s[a + i] += v * env * gain;
    }
}

void Noise(Signal& s, double start, double len, double gain, double decay, double smooth, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    const std::size_t a = static_cast<std::size_t>(start * R);
    const std::size_t n = static_cast<std::size_t>(len * R);
    double lp = 0;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        double t = static_cast<double>(i) / R;
        // A one-pole low-pass: smooth near 1 leaves the noise almost raw, while 0.05 leaves a dull
        // rumble.
        lp += smooth * (u(rng) - lp);
        s[a + i] += lp * gain * std::exp(-t * decay) * std::min(1.0, (len - t) * 300);
    }
}

std::vector<std::int16_t> Finish(const Signal& s, double level) {
    // The tiny starting value prevents a division by zero for a silent signal.
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> out(s.size());
    // The loudest sample lands on level * 32767, about 19660 for 0.6. A level above 1 would not
    // fit in 16 bits.
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<std::int16_t>(std::lrint(s[i] / peak * level * 32767));
    return out;
}
}  // namespace

std::vector<SfxGenerator::Effect> SfxGenerator::All() {
    std::vector<Effect> fx;
    auto make = [&](const char* name, double seconds, double level, const std::function<void(Signal&)>& draw) {
        Signal s = Silence(seconds);
        draw(s);
        fx.push_back({name, Finish(s, level)});
    };
    make("click", 0.05, 0.6, [](Signal& s) {
        Tone(s, 0, 0.05, 1800, 1500, 0, 1.0, 90);
        Noise(s, 0, 0.01, 0.4, 300, 0.9, 1);
    });
    make("gameCompleted", 1.3, 0.8, [](Signal& s) {
        const double notes[] = {523.25, 659.25, 783.99, 1046.5};
        // Notes start 0.13 s apart. The last starts at 0.39 s and rings for 0.9 s, ending at 1.29
        // s, just inside the 1.3 s buffer; the two triangle tones below start with it.
        for (int i = 0; i < 4; ++i) Tone(s, i * 0.13, i == 3 ? 0.9 : 0.3, notes[i], notes[i], 1, 0.5, i == 3 ? 3 : 8);
        Tone(s, 0.39, 0.9, 523.25, 523.25, 2, 0.4, 3);
        Tone(s, 0.39, 0.9, 659.25, 659.25, 2, 0.3, 3);
    });
    make("star", 0.55, 0.7, [](Signal& s) {
        Tone(s, 0, 0.55, 2637, 2637, 0, 0.6, 7);
        Tone(s, 0.04, 0.5, 3951, 3951, 0, 0.4, 9);
        Tone(s, 0.08, 0.45, 5274, 5274, 0, 0.2, 12);
    });
    make("die", 0.7, 0.8, [](Signal& s) {
        Tone(s, 0, 0.7, 620, 70, 1, 0.7, 3);
        Noise(s, 0, 0.5, 0.5, 6, 0.2, 2);
    });
    make("select", 0.16, 0.6, [](Signal& s) {
        Tone(s, 0, 0.07, 880, 880, 2, 0.8, 20);
        Tone(s, 0.07, 0.09, 1318.5, 1318.5, 2, 0.8, 20);
    });
    make("coins", 0.4, 0.6, [](Signal& s) {
        Tone(s, 0, 0.08, 987.77, 987.77, 1, 0.7, 5);
        Tone(s, 0.08, 0.32, 1318.5, 1318.5, 1, 0.7, 9);
    });
    make("impactExtend", 0.75, 0.85, [](Signal& s) {
        Tone(s, 0, 0.6, 110, 45, 0, 1.0, 6);
        Noise(s, 0, 0.75, 0.6, 4, 0.05, 3);
        Tone(s, 0.05, 0.6, 300, 1200, 2, 0.25, 4);
    });
    make("buy", 0.5, 0.7, [](Signal& s) {
        Noise(s, 0, 0.05, 0.6, 60, 0.7, 4);
        // Each of the three tones starts later and is shorter by the same amount, so all end at
        // 0.5 s.
        Tone(s, 0.05, 0.45, 1567.98, 1567.98, 0, 0.6, 8);
        Tone(s, 0.12, 0.38, 2093, 2093, 0, 0.5, 8);
        Tone(s, 0.19, 0.31, 2637, 2637, 0, 0.4, 8);
    });
    make("checkPoint", 0.55, 0.7, [](Signal& s) {
        Tone(s, 0, 0.2, 659.25, 659.25, 0, 0.6, 6);
        Tone(s, 0.1, 0.2, 830.61, 830.61, 0, 0.6, 6);
        Tone(s, 0.2, 0.35, 987.77, 987.77, 0, 0.7, 5);
        Tone(s, 0.2, 0.35, 1975.5, 1975.5, 0, 0.2, 8);
    });
    make("diamond", 0.45, 0.65, [](Signal& s) {
        const double f[] = {1479.98, 1975.53, 2959.96, 3951.07};
        // Start and length again add up to the full 0.45 s for each note, and every note rises by
        // one percent.
        for (int i = 0; i < 4; ++i) Tone(s, i * 0.05, 0.45 - i * 0.05, f[i], f[i] * 1.01, 0, 0.5, 10);
        Noise(s, 0, 0.2, 0.1, 20, 0.95, 5);
    });
    return fx;
}
