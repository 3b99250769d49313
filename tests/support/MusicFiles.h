#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "support/Programs.h"
#include "support/TempDir.h"

// Small mp3 songs made at test time with lame: a quiet tone of the given length.
inline bool MakeSong(const TempDir& dir, const std::string& name, double seconds, double hz = 440) {
    const int rate = 44100;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<std::int16_t>(3000 * std::sin(6.283185307 * hz * i / rate));
    std::string wav = dir.File(name + ".wav");
    if (!WavFile::Save(wav, AudioClip(name, rate, 2, pcm))) return false;
    return RunProgram({"lame", "--quiet", "-b", "128", wav, dir.File(name)});
}
