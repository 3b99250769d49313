#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

// One output of the mixer: a clip with volume, play position, loop flag and play/pause/stop,
// plus one-shot sounds that overlap on top of it. Called from the main thread; the mixer reads
// it under AudioOutput's lock.
//
// The play position is what is heard now: what was mixed minus what still sits in the device's
// queue. Stop rewinds to 0, Pause keeps the position, Play plays from the position. A clip that
// ends without looping stops and rewinds. Assigning a different clip rewinds to 0.
class AudioChannel {
public:
    AudioChannel() = default;
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    void SetClip(AudioClipPtr clip);
    AudioClipPtr clip() const;

    void SetVolume(float v);  // clamped to 0..1
    float volume() const;

    void SetLoop(bool loop);
    bool loop() const;

    // Seconds into the clip; without a clip the value is kept and read back as it was set.
    void SetTime(double seconds);
    double time() const;
    // Frames into the clip at its own rate.
    void SetTimeSamples(std::int64_t frames);
    std::int64_t timeSamples() const;

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const;

    // Plays the clip once on this output, mixed with whatever sounds already; volumeScale
    // multiplies the output's volume.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    int oneShotCount() const;

    // Back to the fresh state: no clip, volume 1, stopped, no one-shots.
    void Reset();

private:
    friend class AudioOutput;
    enum class State { Stopped, Playing, Paused };
    // Source position: frame + frac / deviceRate frames, kept exact as a ratio.
    struct Cursor {
        std::int64_t frame = 0;
        std::int64_t frac = 0;
    };
    struct Voice {
        AudioClipPtr clip;
        Cursor cursor;
        float scale = 1;
    };

    // Unlocked helpers; the caller holds AudioOutput's lock.
    double HeardFramesLocked() const;
    void RewindToHeardLocked();
    void SeekLocked(std::int64_t frame);

    AudioClipPtr clip_;
    float volume_ = 1;
    float appliedVolume_ = 1;  // the mixer ramps from this to volume_ over a block
    bool audible_ = false;     // sounded in the last block: a start from silence takes volume_ at once
    bool loop_ = false;
    State state_ = State::Stopped;
    Cursor cursor_;
    std::int64_t playedFrames_ = 0;  // device frames mixed since the last seek or play
    double timeWithoutClip_ = 0;
    mutable double lastHeard_ = -1;  // keeps the reported position monotonic while playing
    mutable std::int64_t playedAtRead_ = 0;  // playedFrames_ at that read
    std::vector<Voice> voices_;
};
