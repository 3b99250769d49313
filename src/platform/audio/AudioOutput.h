#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/audio/AudioChannel.h"

// The game's audio device and mixer. Three outputs: the music, the previews and the effects
// (whose one-shots overlap). On a sound card the mixing runs in the SDL audio callback; with no
// sound card, or headless, a virtual device mixes exactly the frame's unscaled duration each frame
// (an Input pump), so positions are exact and runs repeatable. Either can be recorded to WAV.
//
// Resampling is our own (4-point Hermite) with the source position kept as an exact ratio, so
// the position of the music is known to the sample whatever the device rate.
class AudioOutput {
public:
    enum class Line { Music, Preview, Effects };

    struct Options {
        bool headless = false;    // virtual device, SDL audio not touched
        std::string recordPath;   // non-empty: write the mixed output there (16-bit stereo WAV)
        int virtualRate = 44100;  // rate of the virtual device
    };

    // Opens the device; a missing sound card falls back to the virtual device with a log line.
    // False only when the recording file cannot be created (logged too); audio still works.
    static bool Init(const Options& options);
    // Closes the device, finishes the recording, stops and clears every output.
    static void Shutdown();
    static bool IsOpen();
    static bool IsVirtual();
    static int DeviceRate();
    static constexpr int kDeviceChannels = 2;

    static AudioChannel& Get(Line line);
    static AudioChannel& Music() { return Get(Line::Music); }
    static AudioChannel& Preview() { return Get(Line::Preview); }
    static AudioChannel& Effects() { return Get(Line::Effects); }

    // Mixes frames of stereo output into out (interleaved 16-bit) and advances every output.
    // The callback and the virtual pump use it; benchmarks and tests may call it on a closed device
    // (it then mixes at DeviceRate()).
    static void Mix(std::int16_t* out, int frames);

    // Device frames between what has been mixed and what is heard now (0 on the virtual device).
    static double LatencyFrames();
    // How far the outputs' positions run ahead of game time t (t no later than the frame): the
    // outputs stand at the frame's time, while inside a physics step game time is the step's own.
    static double LeadOver(double gameTime);
    // Frames mixed since Init.
    static std::int64_t MixedFrames();

    // Scales everything mixed (a full-screen ad ducks the game's sound); 0..1, 1 at start.
    static void SetMasterGain(float gain);
    static float masterGain();

    static std::mutex& Mutex();
    // Mix with Mutex() already held (the callback and the virtual pump). With out == nullptr
    // (nothing listens) every output only moves on, to exactly where mixing would leave it.
    static void MixLocked(std::int16_t* out, int frames);

    // Moves a playing channel to `seconds` with a short crossfade from what it would have played
    // next (a jump would be heard as a click); otherwise as SetTime.
    static void SeekFaded(AudioChannel& ch, double seconds);

private:
    // The clip of a channel whose speed is not 1 (or just was), through the time stretch; acc
    // null: only moves on. Adds into acc with the volume ramp v0 -> v1.
    static void MixStretched(AudioChannel& ch, float* acc, int frames, float v0, float v1);
    static void StartRamp(AudioChannel& ch);
    static double RampSpeed(const AudioChannel& ch, std::int64_t at);
    static void FeedStretch(AudioChannel& ch, int frames);
    static void PrimeStretch(AudioChannel& ch);
    static void KeepTail(AudioChannel& ch, bool fromStretch);
    static double HeardRel(AudioChannel& ch);
};
