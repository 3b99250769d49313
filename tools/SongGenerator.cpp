/*
 * Composes a song from a tempo, a first beat, a length and a seed, and cuts faded excerpts from
 * it. Generate draws key, chords and lead pattern from one random generator, then walks a plan of
 * sections bar by bar, and the instrument functions add their sound into a shared stereo Buffer. A
 * last pass fades, limits and scales the mix to interleaved 16-bit samples. Cut works on that
 * finished Song, for which Generate also notes where a preview should start.
 */
#include "SongGenerator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
constexpr double kTau = 6.283185307179586;

// Note 69 is 440 Hz and 12 steps double the frequency, so 57 gives 220 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Buffer {
    std::vector<float> l, r;
    int rate;
    Buffer(std::size_t frames, int rate_) : l(frames, 0.0f), r(frames, 0.0f), rate(rate_) {}
    // Mixes by adding, so instruments can overlap. Frames outside the song are dropped, which lets
    // a note ring past the end without a check of its own.
    void Add(std::int64_t i, float vl, float vr) {
        if (i < 0 || i >= static_cast<std::int64_t>(l.size())) return;
        l[static_cast<std::size_t>(i)] += vl;
        r[static_cast<std::size_t>(i)] += vr;
    }
};

// Kick: a pitch sweep from 160 to 48 Hz with a click on top, starting on the exact sample.
void Kick(Buffer& b, std::int64_t at, float gain) {
    const int n = static_cast<int>(0.32 * b.rate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / b.rate;
        // The sweep falls fast: 160 Hz at the start, about 76 Hz after 0.05 s. The phase is summed
        // because the pitch changes on every sample.
        double f = 48 + 112 * std::exp(-t * 28);
        phase += kTau * f / b.rate;
        double env = std::exp(-t * 9.0);
        // The sine starts near zero, so this burst of 40 samples with alternating sign marks the
        // exact start of the beat.
        double click = i < 40 ? (1.0 - i / 40.0) * 0.6 : 0.0;
        float v = static_cast<float>(gain * (std::sin(phase) * env + click * (i % 2 ? -1 : 1) * 0.3));
        b.Add(at + i, v, v);
    }
}

// The generator is shared by reference and each sample draws from it, so adding, removing or
// lengthening a hat changes all later random values of the song.
void Hat(Buffer& b, std::int64_t at, float gain, std::mt19937& rng, bool open) {
    std::uniform_real_distribution<float> noise(-1, 1);
    const int n = static_cast<int>((open ? 0.16 : 0.045) * b.rate);
    float prev = 0;
    for (int i = 0; i < n; ++i) {
        float x = noise(rng);
        float hp = x - prev;  // a crude high-pass: hats are all top end
        prev = x;
        float env = std::exp(-static_cast<float>(i) / b.rate * (open ? 22.0f : 80.0f));
        b.Add(at + i, hp * env * gain * 0.8f, hp * env * gain);
    }
}

// Bass: a saw through a one-pole low-pass, plucked envelope.
void Bass(Buffer& b, std::int64_t at, double note, double length, float gain) {
    const int n = static_cast<int>(length * b.rate);
    const double f = Midi(note);
    double phase = 0, lp = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / b.rate;
        phase += f / b.rate;
        phase -= std::floor(phase);
        double saw = 2 * phase - 1;
        // This is the filter's coefficient, not a frequency. It drops from 0.30 to 0.05, so the
        // note starts bright and turns dull.
        double cutoff = 0.05 + 0.25 * std::exp(-t * 12);
        lp += cutoff * (saw - lp);
        // A 2.5 ms rise and a 5 ms fall at the end keep the note free of clicks.
        double env = std::min(1.0, t * 400) * std::exp(-t * 3.5) * std::min(1.0, (length - t) * 200);
        float v = static_cast<float>(lp * env * gain);
        b.Add(at + i, v, v);
    }
}

// Pad: detuned triangles per chord note, slow swell, spread left and right.
void Pad(Buffer& b, std::int64_t at, const std::vector<double>& notes, double length, float gain) {
    const int n = static_cast<int>(length * b.rate);
    for (std::size_t k = 0; k < notes.size(); ++k) {
        for (int d = -1; d <= 1; d += 2) {
            // Two voices per note, 0.3 percent below and above: 440 Hz becomes 438.68 and 441.32,
            // which beat slowly against each other.
            const double f = Midi(notes[k]) * (1 + d * 0.003);
            // Gives 0.15 or 0.85. The two voices of a note sit on opposite sides, and the sides
            // swap from one chord note to the next.
            const float pan = 0.5f + 0.35f * d * (k % 2 ? 1 : -1);
            // Different starting phases keep the voices from peaking together. The value can be
            // negative or above 1; the floor in the loop wraps it.
            double phase = (k * 0.37 + d * 0.11);
            for (int i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / b.rate;
                phase += f / b.rate;
                phase -= std::floor(phase);
                double tri = 4 * std::abs(phase - 0.5) - 1;
                double env = std::min(1.0, t / 0.4) * std::min(1.0, (length - t) / 0.3);
                float v = static_cast<float>(tri * env * gain);
                b.Add(at + i, v * (1 - pan), v * pan);
            }
        }
    }
}

void Pluck(Buffer& b, std::int64_t at, double note, float gain, float pan) {
    const int n = static_cast<int>(0.25 * b.rate);
    const double f = Midi(note);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / b.rate;
        // The pitch is constant, so the phase can come straight from t. After 0.25 s the decay has
        // brought the level down to about 3 percent, where the note stops.
        double v = (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t)) * std::exp(-t * 14) * std::min(1.0, t * 800);
        b.Add(at + i, static_cast<float>(v * gain * (1 - pan)), static_cast<float>(v * gain * pan));
    }
}
}  // namespace

SongGenerator::Song SongGenerator::Generate(const Settings& s) {
    // The order of draws is part of the result: key, progression, lead pattern, then hats and
    // velocities. Another draw in between would change the song a seed gives.
    std::mt19937 rng(s.seed);
    const double beat = 60.0 / s.bpm;
    const std::size_t frames = static_cast<std::size_t>(std::llround(s.seconds * s.rate));
    Buffer buf(frames, s.rate);
    auto at = [&](double t) { return static_cast<std::int64_t>(std::llround(t * s.rate)); };

    // Key and progression from the seed: minor keys, four chords of a bar each.
    const int root = 45 + static_cast<int>(rng() % 7);  // A2..D#3
    const std::vector<std::vector<int>> progressions = {
        {0, 8, 3, 10}, {0, 5, 8, 7}, {0, 10, 8, 7}, {0, 3, 10, 5}};
    const auto& prog = progressions[rng() % progressions.size()];
    auto chord = [&](int degree) {
        // Minor triad on minor-key degrees, major on the others, plus a seventh.
        bool minor = degree == 0 || degree == 5 || degree == 7;
        int base = root + 12 + degree;
        // With root 45, degree 0 gives 57, 60, 64, 67 (minor) and degree 8 gives 65, 69, 72, 75
        // (major).
        return std::vector<double>{double(base), double(base + (minor ? 3 : 4)), double(base + 7), double(base + 10)};
    };

    // Sections in bars of four beats.
    struct Section {
        const char* name;
        int bars;
        bool hats, bass, lead, openHats;
    };
    // The sections before the outro take 32 bars, 64 s at 120 bpm. The outro's 100 bars are a
    // reserve that the end of the song cuts short.
    const std::vector<Section> plan = {{"intro", 4, false, false, false, false}, {"verse", 8, true, true, false, false},
                                       {"chorus", 8, true, true, true, true},   {"break", 4, true, false, false, false},
                                       {"chorus", 8, true, true, true, true},   {"outro", 100, false, true, false, false}};
    Song song;
    song.rate = s.rate;

    // Before the first beat: the pad alone, so the song does not start on silence.
    if (s.firstBeat > 0.05) Pad(buf, 0, chord(prog[0]), s.firstBeat + beat, 0.035f);

    std::uniform_real_distribution<float> vel(0.7f, 1.0f);
    // Indexes into the four chord notes, each present twice; shuffling changes the order but keeps
    // that balance.
    std::vector<int> arp = {0, 2, 1, 3, 2, 1, 3, 0};
    std::shuffle(arp.begin(), arp.end(), rng);
    const double end = s.seconds - 1.0;  // room for the last kick's tail
    int bar = 0;
    bool previewSet = false;
    for (const auto& sec : plan) {
        song.sections.push_back(sec.name);
        for (int b = 0; b < sec.bars; ++b, ++bar) {
            // Computed from the bar number, not added up, so rounding errors do not build up. At
            // 120 bpm with a first beat at 0.5 s, bar 12, the first chorus, starts at 24.5 s.
            const double barStart = s.firstBeat + bar * 4 * beat;
            // Leaves only this section. As bar is not advanced, the remaining sections stop at the
            // same test.
            if (barStart >= end) break;
            if (!previewSet && std::string(sec.name) == "chorus") {
                song.previewStart = barStart;
                previewSet = true;
            }
            const auto notes = chord(prog[bar % 4]);
            // The last pad may run up to half a second past end, to fade out there.
            Pad(buf, at(barStart), notes, std::min(4 * beat, end - barStart + 0.5), 0.03f);
            for (int k = 0; k < 4; ++k) {
                const double t = barStart + k * beat;
                if (t >= end) break;
                Kick(buf, at(t), 0.55f);
                if (sec.hats) {
                    // Off-beat hats, opened on the second and fourth beat when the section asks
                    // for it; the quieter hat below falls on the beat.
                    Hat(buf, at(t + beat / 2), 0.16f * vel(rng), rng, sec.openHats && k % 2 == 1);
                    Hat(buf, at(t), 0.06f * vel(rng), rng, false);
                }
                if (sec.bass) {
                    // An octave below the chord's lowest note, between the kicks, and held for 90
                    // percent of the half beat so that notes stay apart.
                    Bass(buf, at(t + beat / 2), notes[0] - 12, beat / 2 * 0.9, 0.22f);
                    if (k == 3) Bass(buf, at(t), notes[0] - 12, beat / 2 * 0.9, 0.16f);
                }
                if (sec.lead)
                    for (int q = 0; q < 4; ++q) {
                        // The eight steps cover two beats, so the pattern plays twice a bar: the
                        // third beat (k = 2) starts at step 0 again.
                        int step = (k * 4 + q) % 8;
                        double note = notes[static_cast<std::size_t>(arp[step])] + 12;
                        Pluck(buf, at(t + q * beat / 4), note, 0.07f * vel(rng), step % 2 ? 0.3f : 0.7f);
                    }
            }
        }
    }
    // A short or slow song can end before its first chorus; the preview then starts at the
    // beginning.
    if (!previewSet) song.previewStart = 0;

    // Fade out the last two seconds, soft-limit, and scale to a peak just under full scale.
    float peak = 1e-6f;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / s.rate;
        // In a 40 s song the factor is 1 up to 38 s, 0.5 at 39 s and reaches 0 at the end.
        float fade = static_cast<float>(std::clamp((s.seconds - t) / 2.0, 0.0, 1.0));
        // tanh keeps any sum of instruments within -1..1. The fade comes after it, so it stays
        // linear.
        buf.l[i] = std::tanh(buf.l[i] * 1.2f) * fade;
        buf.r[i] = std::tanh(buf.r[i] * 1.2f) * fade;
        peak = std::max({peak, std::abs(buf.l[i]), std::abs(buf.r[i])});
    }
    // One factor for both channels keeps the stereo balance. The loudest sample becomes about
    // 29163 of 32767.
    const float scale = 0.89f / peak;
    song.pcm.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // Left and right alternate, as Cut and a two-channel Mp3Encoder::Encode expect.
        song.pcm[2 * i] = static_cast<std::int16_t>(std::lrint(buf.l[i] * scale * 32767));
        song.pcm[2 * i + 1] = static_cast<std::int16_t>(std::lrint(buf.r[i] * scale * 32767));
    }
    return song;
}

std::vector<std::int16_t> SongGenerator::Cut(const Song& song, double start, double seconds) {
    const std::size_t frames = song.pcm.size() / 2;
    // Start and length are clamped to the song, so a start past the end gives an empty result.
    std::size_t from = std::min(frames, static_cast<std::size_t>(std::max(0.0, start) * song.rate));
    std::size_t count = std::min(frames - from, static_cast<std::size_t>(seconds * song.rate));
    std::vector<std::int16_t> out(song.pcm.begin() + static_cast<std::ptrdiff_t>(from * 2),
                                  song.pcm.begin() + static_cast<std::ptrdiff_t>((from + count) * 2));
    const double fade = 1.0 * song.rate;
    for (std::size_t i = 0; i < count; ++i) {
        // Rises over the first second and falls over the last, with 0 at both ends; an excerpt
        // shorter than two seconds never reaches full level. With count 0 the loop does not run,
        // so count - 1 cannot wrap.
        double g = std::min({1.0, i / fade, (count - 1 - i) / fade});
        out[2 * i] = static_cast<std::int16_t>(out[2 * i] * g);
        out[2 * i + 1] = static_cast<std::int16_t>(out[2 * i + 1] * g);
    }
    return out;
}
