#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/DecodeWorker.h"
#include "support/EngineTestBase.h"

// Engine reset plus the virtual audio device, fresh for every test.
class AudioTestBase : public EngineTestBase {
protected:
    void SetUp() override {
        EngineTestBase::SetUp();
        AudioOutput::Options o;
        o.headless = true;
        o.virtualRate = deviceRate();
        o.recordPath = recordPath();
        AudioOutput::Init(o);
    }
    void TearDown() override {
        DecodeWorker::Shutdown();  // no completion of this test reaches the next one
        AudioOutput::Shutdown();
        EngineTestBase::TearDown();
    }
    virtual int deviceRate() const { return 44100; }
    virtual std::string recordPath() const { return {}; }

    // Silence with single full-scale samples at the given frames.
    static AudioClipPtr Clicks(int rate, int channels, std::int64_t frames, std::vector<std::int64_t> at) {
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames * channels), 0);
        for (auto f : at)
            for (int c = 0; c < channels; ++c) pcm[static_cast<std::size_t>(f * channels + c)] = 30000;
        return AudioClip::Create("clicks", rate, channels, std::move(pcm));
    }
    // A constant level (DC), handy for checking volumes and overlaps.
    static AudioClipPtr Level(int rate, std::int64_t frames, std::int16_t value) {
        return AudioClip::Create("level", rate, 2, std::vector<std::int16_t>(static_cast<std::size_t>(frames * 2), value));
    }
};
