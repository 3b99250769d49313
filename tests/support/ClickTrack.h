#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "support/Programs.h"

// Click tracks with a known tempo and first beat, made at test time.
struct ClickTrack {
    enum class Kind { Sine, Noise, Wood };
    double bpm = 120;
    double first = 0.5;  // seconds to the first click
    double seconds = 40;
    Kind kind = Kind::Sine;
    bool accent = false;  // every fourth click louder and brighter
    double lead = -1;     // a noise burst at this time before the grid, when >= 0
    int rate = 44100;

    std::vector<std::int16_t> Pcm() const {
        std::vector<float> x(static_cast<std::size_t>(seconds * rate), 0.0f);
        std::uint32_t seed = 12345;
        auto add = [&](double t, Kind k, float amp) {
            const auto i0 = static_cast<std::size_t>(std::llround(t * rate));
            const double hz = k == Kind::Wood ? 2200 : 1000, decay = k == Kind::Noise ? 200 : 110;
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.035 * rate) && i0 + i < x.size(); ++i) {
                seed = seed * 1664525u + 1013904223u;
                const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
                const double wave = k == Kind::Noise ? noise : std::sin(6.283185307179586 * hz * i / rate);
                x[i0 + i] += static_cast<float>(amp * wave * std::exp(-static_cast<double>(i) / rate * decay));
            }
        };
        if (lead >= 0) add(lead, Kind::Noise, 0.5f);
        for (int k = 0; first + k * 60.0 / bpm < seconds - 0.5; ++k) {
            const bool strong = accent && k % 4 == 0;
            add(first + k * 60.0 / bpm, strong ? Kind::Wood : kind, strong ? 0.8f : 0.45f);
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
