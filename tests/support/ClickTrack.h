#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "support/Programs.h"

// Click tracks with a known tempo and first beat, made at test time.
struct ClickTrack {
    // Sine, Noise, Wood: clicks of 5-9 ms decay. Sharp: a quiet tone burst of 2.5 ms decay; Tick:
    // one of 1 ms (once too few onsets for the detector, or a first beat beats late). Soft: a quiet
    // tone with a 10 ms rise and a long tail. Drum: a kick (a falling tone of 40 ms decay) with a
    // short beater tick.
    enum class Kind { Sine, Noise, Wood, Sharp, Tick, Soft, Drum };
    double bpm = 120;
    double first = 0.5;  // seconds to the first click of the steady run
    double seconds = 40;
    Kind kind = Kind::Sine;
    bool accent = false;  // every fourth click louder and brighter
    double lead = -1;     // a stray noise burst at this time before the grid, when >= 0
    // Before the steady run: low noise from the start up to it; a soft lead-in (a pad fading in
    // over 1.5 s, with soft notes on the two beats before the run) ending at it; `preClicks`
    // clicks on the grid's beats, then `gapBeats` silent beats, then the run.
    bool noiseBefore = false;
    bool softLeadIn = false;
    int preClicks = 0, gapBeats = 0;
    int rate = 44100;

    std::vector<std::int16_t> Pcm() const {
        std::vector<float> x(static_cast<std::size_t>(seconds * rate), 0.0f);
        std::uint32_t seed = 12345;
        auto noise = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        };
        constexpr double kTau = 6.283185307179586;
        auto add = [&](double t, Kind k, float amp) {
            const auto i0 = static_cast<std::size_t>(std::llround(t * rate));
            const double length = k == Kind::Drum ? 0.25 : k == Kind::Soft ? 0.12 : 0.035;
            double phase = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(length * rate) && i0 + i < x.size(); ++i) {
                const double s = static_cast<double>(i) / rate;
                double v = 0;
                switch (k) {
                    case Kind::Sine: v = std::sin(kTau * 1000 * s) * std::exp(-s * 110); break;
                    case Kind::Wood: v = std::sin(kTau * 2200 * s) * std::exp(-s * 110); break;
                    case Kind::Noise: v = noise() * std::exp(-s * 200); break;
                    case Kind::Sharp: v = std::sin(kTau * 1800 * s) * std::exp(-s * 400); break;
                    case Kind::Tick: v = std::sin(kTau * 3000 * s) * std::exp(-s * 1000); break;
                    case Kind::Soft: v = std::sin(kTau * 600 * s) * std::min(1.0, s / 0.010) * std::exp(-s * 30); break;
                    case Kind::Drum:
                        phase += kTau * (50 + 100 * std::exp(-s * 40)) / rate;
                        v = std::sin(phase) * std::exp(-s * 25) + 0.3 * noise() * std::exp(-s * 600);
                        break;
                }
                x[i0 + i] += static_cast<float>(amp * v);
            }
        };
        const double period = 60.0 / bpm;
        const float loud = kind == Kind::Soft ? 0.12f : kind == Kind::Sharp || kind == Kind::Tick ? 0.2f : 0.45f;
        if (noiseBefore)
            for (std::size_t i = 0; i < static_cast<std::size_t>(first * rate) && i < x.size(); ++i)
                x[i] += static_cast<float>(0.04 * noise());
        if (softLeadIn) {
            const double from = std::max(0.0, first - 1.5);
            for (auto i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(first * rate) && i < x.size(); ++i) {
                const double s = static_cast<double>(i) / rate;
                x[i] += static_cast<float>(0.08 * (s - from) / 1.5 * (std::sin(kTau * 220 * s) + 0.5 * std::sin(kTau * 330 * s)));
            }
            for (int b = 2; b >= 1; --b)
                if (first - b * period >= 0) add(first - b * period, Kind::Soft, 0.05f);
        }
        for (int i = 0; i < preClicks; ++i) add(first - (gapBeats + preClicks - i) * period, kind, loud);
        if (lead >= 0) add(lead, Kind::Noise, 0.5f);
        for (int k = 0; first + k * period < seconds - 0.5; ++k) {
            const bool strong = accent && k % 4 == 0;
            add(first + k * period, strong ? Kind::Wood : kind, strong ? 0.8f : loud);
        }
        std::vector<std::int16_t> pcm(x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(std::lrint(std::clamp(x[i], -1.0f, 1.0f) * 32000));
        return pcm;
    }

    // As an mp3 file (lame, 128 kbps); false when it could not be made.
    bool WriteMp3(const std::string& path) const {
        const std::string wav = path + ".wav";
        if (!WavFile::Save(wav, AudioClip("clicks", rate, 1, Pcm()))) return false;
        const bool ok = RunProgram({"lame", "--quiet", "-b", "128", wav, path});
        std::remove(wav.c_str());
        return ok;
    }

    // Encoded by a format's own tool (flac, oggenc, opusenc ...): IN and OUT in args stand for
    // the files.
    bool WriteWith(const std::string& path, std::vector<std::string> args) const {
        const std::string wav = path + ".wav";
        if (!WavFile::Save(wav, AudioClip("clicks", rate, 1, Pcm()))) return false;
        for (auto& a : args) a = a == "IN" ? wav : a == "OUT" ? path : a;
        const bool ok = RunProgram(args);
        std::remove(wav.c_str());
        return ok;
    }
};
