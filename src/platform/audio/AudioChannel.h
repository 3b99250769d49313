#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

class MusicStretch;

// One output of the mixer: a clip with volume, play position, loop flag and play/pause/stop,
// plus one-shot sounds that overlap on top of it. Called from the main thread; the mixer reads
// it under AudioOutput's lock.
//
// The play position is what is heard now: what was mixed minus what still sits in the device's
// queue. Stop rewinds to 0, Pause keeps the position, Play plays from the position. A clip that
// ends without looping stops and rewinds. Assigning a different clip rewinds to 0.
class AudioChannel {
public:
    AudioChannel();
    ~AudioChannel();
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

    // Plays the clip faster or slower with its pitch kept (1: as it is, untouched). While playing,
    // a change ramps over one physics step and adds up to the same song position as if it had
    // come `leadSeconds` ago (the mixer stands ahead of the step that asks). Kept through seeks,
    // pauses and plays; the one-shots are not affected.
    void SetSpeed(double speed, double leadSeconds = 0);
    double speed() const;  // the speed asked for
    // The speed being played now (inside a ramp, between the old and the new one).
    double playingSpeed() const;

    // Back to the fresh state: no clip, volume 1, speed 1, stopped, no one-shots.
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

    // Speed (mixer side, under the lock). The ramp is linear plus a half-sine bump sized so that
    // it advances the song exactly as far as a change at the asked moment would have.
    double speedTarget_ = 1;
    bool speedChanged_ = false;
    double speedLead_ = 0;          // seconds the change is owed for when asked
    std::int64_t speedAskedAt_ = 0; // frames mixed when asked
    double speedNow_ = 1;
    double rampFrom_ = 1, rampTo_ = 1, rampBump_ = 0;
    std::int64_t rampLen_ = 0, rampAt_ = 0;
    // Stretching. The stretcher's output lags its input by a constant number of input frames
    // (lag_), and each fed frame plays for 1/speed output frames at the speed set when it was
    // fed: omap_ keeps (real input frames fed, output frames due) since the prime, so the song
    // heard at each output frame is known exactly. The feed speed is steered a little so that
    // this follows idealRel_, the song the speeds asked for would have moved on.
    bool stretching_ = false;
    bool reprime_ = true;  // seeked, played or resumed: the stretcher holds other audio
    bool primed_ = false;  // the stretcher holds this song's audio from primePos_ on
    double primePos_ = 0;  // clip frames at the first real input frame
    double idealRel_ = 0;  // input frames the asked speeds have moved on since the prime
    double heardRel_ = 0;  // input frames heard since the prime
    double fedReal_ = 0, dueOut_ = 0, outDone_ = 0, lagDue_ = -1;
    double feedSpeed_ = 1;
    int lag_ = 0;
    std::vector<std::pair<double, double>> omap_;
    Cursor feed_;
    std::unique_ptr<MusicStretch> stretch_;
    int stretchRate_ = 0;
    // The last frames of what played before a switch or a seek, faded out under the new output.
    std::vector<float> tail_;
    int tailAt_ = 0;
};
