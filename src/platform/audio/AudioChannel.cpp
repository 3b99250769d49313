/*
 * Controls one music clip and a set of overlapping one-shot sounds. Callers change the play state,
 * cursor, volume and speed under AudioOutput's mutex; helpers ending in Locked expect it to be
 * held already, and taking it again there would deadlock. The cursor marks how far the clip has
 * been mixed, while time() and timeSamples() report what has been heard, by subtracting the frames
 * still queued in the device. Pausing moves the cursor back to that heard position, and seeking
 * clears the counters it is computed from.
 */
#include "platform/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/MusicStretch.h"

namespace {
using Lock = std::lock_guard<std::mutex>;
}

AudioChannel::AudioChannel() = default;
AudioChannel::~AudioChannel() = default;

// Not finite, zero or negative speeds become 1, others are held within 0.25 to 8, so 10 gives 8.
// During playback only the request is recorded: speed() returns the new target at once, while
// playingSpeed() still returns speedNow_.
void AudioChannel::SetSpeed(double speed, double leadSeconds) {
    Lock lock(AudioOutput::Mutex());
    if (!std::isfinite(speed) || speed <= 0) speed = 1;
    speed = std::clamp(speed, 0.25, 8.0);
    if (state_ != State::Playing || !clip_) {
        // Nothing advances meanwhile: the new speed simply holds from the next play.
        speedTarget_ = speedNow_ = rampFrom_ = rampTo_ = speed;
        rampLen_ = rampAt_ = 0;
        rampBump_ = 0;
        speedChanged_ = false;
        return;
    }
    // Repeating the current target leaves the lead and the asking time of a pending change as they
    // were.
    if (speed == speedTarget_) return;
    speedTarget_ = speed;
    speedChanged_ = true;
    speedLead_ = std::clamp(std::isfinite(leadSeconds) ? leadSeconds : 0.0, 0.0, 0.1);
    speedAskedAt_ = AudioOutput::MixedFrames();
}

double AudioChannel::speed() const {
    Lock lock(AudioOutput::Mutex());
    return speedTarget_;
}

double AudioChannel::playingSpeed() const {
    Lock lock(AudioOutput::Mutex());
    return speedNow_;
}

void AudioChannel::SetClip(AudioClipPtr clip) {
    Lock lock(AudioOutput::Mutex());
    // Setting the same clip again must not stop it or lose its position.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (state_ != State::Stopped) state_ = State::Stopped;
    timeWithoutClip_ = 0;
    primed_ = false;
    SeekLocked(0);
}

AudioClipPtr AudioChannel::clip() const {
    Lock lock(AudioOutput::Mutex());
    return clip_;
}

void AudioChannel::SetVolume(float v) {
    Lock lock(AudioOutput::Mutex());
    // Tested first because clamp lets NaN through.
    if (std::isnan(v)) v = 0;
    volume_ = std::clamp(v, 0.0f, 1.0f);
}

float AudioChannel::volume() const {
    Lock lock(AudioOutput::Mutex());
    return volume_;
}

void AudioChannel::SetLoop(bool loop) {
    Lock lock(AudioOutput::Mutex());
    loop_ = loop;
}

bool AudioChannel::loop() const {
    Lock lock(AudioOutput::Mutex());
    return loop_;
}

void AudioChannel::SetTime(double seconds) {
    Lock lock(AudioOutput::Mutex());
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (!clip_) {
        // Remembered only so time() can return it; setting a clip puts it back to 0.
        timeWithoutClip_ = seconds;
        return;
    }
    // 1.5 seconds of a 44100 Hz clip is frame 66150; a time past the end lands on the end.
    SeekLocked(static_cast<std::int64_t>(std::llround(seconds * clip_->frequency())));
}

double AudioChannel::time() const {
    Lock lock(AudioOutput::Mutex());
    if (!clip_) return timeWithoutClip_;
    return HeardFramesLocked() / clip_->frequency();
}

void AudioChannel::SetTimeSamples(std::int64_t frames) {
    Lock lock(AudioOutput::Mutex());
    if (clip_) SeekLocked(frames);
}

std::int64_t AudioChannel::timeSamples() const {
    Lock lock(AudioOutput::Mutex());
    if (!clip_) return 0;
    return static_cast<std::int64_t>(std::floor(HeardFramesLocked()));
}

void AudioChannel::Play() {
    Lock lock(AudioOutput::Mutex());
    if (!clip_) return;
    // A clip that ran to its end starts over; otherwise playback goes on from the cursor, which is
    // how a pause resumes.
    if (!loop_ && cursor_.frame >= clip_->samples()) SeekLocked(0);
    state_ = State::Playing;
    playedFrames_ = 0;
    lastHeard_ = -1;
    reprime_ = true;
}

void AudioChannel::Pause() {
    Lock lock(AudioOutput::Mutex());
    if (state_ != State::Playing) return;
    // What is still queued in the device was never heard: resume from what was.
    RewindToHeardLocked();
    // Must follow the rewind: HeardFramesLocked subtracts the queued frames only while the state
    // is Playing.
    state_ = State::Paused;
    primed_ = false;  // nothing sounds until the next play
}

void AudioChannel::Stop() {
    Lock lock(AudioOutput::Mutex());
    state_ = State::Stopped;
    // Unlike Pause, Stop also cuts the one-shots.
    voices_.clear();
    primed_ = false;
    SeekLocked(0);
}

bool AudioChannel::isPlaying() const {
    Lock lock(AudioOutput::Mutex());
    // One-shots count as well, so this can be true while the clip itself is paused or stopped.
    return state_ == State::Playing || !voices_.empty();
}

bool AudioChannel::isPaused() const {
    Lock lock(AudioOutput::Mutex());
    return state_ == State::Paused;
}

void AudioChannel::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip || clip->samples() == 0) return;
    Lock lock(AudioOutput::Mutex());
    // Enough for any burst the game makes; beyond it the oldest sound gives way.
    constexpr std::size_t kMaxVoices = 32;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({std::move(clip), {}, std::clamp(volumeScale, 0.0f, 4.0f)});
}

int AudioChannel::oneShotCount() const {
    Lock lock(AudioOutput::Mutex());
    return static_cast<int>(voices_.size());
}

void AudioChannel::Reset() {
    Lock lock(AudioOutput::Mutex());
    // Without a clip, Play does nothing until SetClip is called again.
    clip_.reset();
    volume_ = appliedVolume_ = 1;
    audible_ = false;
    loop_ = false;
    state_ = State::Stopped;
    cursor_ = {};
    playedFrames_ = 0;
    timeWithoutClip_ = 0;
    lastHeard_ = -1;
    voices_.clear();
    speedTarget_ = speedNow_ = rampFrom_ = rampTo_ = 1;
    speedChanged_ = false;
    rampLen_ = rampAt_ = 0;
    rampBump_ = 0;
    stretching_ = primed_ = false;
    reprime_ = true;
    tail_.clear();
    tailAt_ = 0;
}

// Turns the mixed cursor into the heard position, in clip frames. With a 44100 Hz clip on a 48000
// Hz device at speed 1, 4800 queued frames put it 4410 clip frames behind the cursor. Each read
// during playback also updates lastHeard_ and playedAtRead_, which the next read compares against.
double AudioChannel::HeardFramesLocked() const {
    if (!clip_) return 0;
    const double devRate = AudioOutput::DeviceRate();
    const double ratio = clip_->frequency() / devRate;
    // The cursor's fraction counts in parts of 1/devRate of a clip frame.
    double pos = cursor_.frame + cursor_.frac / devRate;
    if (state_ != State::Playing) return std::min<double>(pos, clip_->samples());
    // Frames still queued in the device, but never more than were mixed since the last seek.
    double queued = std::min<double>(AudioOutput::LatencyFrames(), static_cast<double>(playedFrames_));
    pos -= queued * ratio * speedNow_;
    const double len = static_cast<double>(clip_->samples());
    // In a loop, a position before the start belongs to the previous round: -500 in a clip of
    // 10000 frames is 9500.
    if (pos < 0) pos = loop_ && len > 0 ? std::fmod(pos, len) + len : 0;
    pos = std::clamp(pos, 0.0, len);
    // Monotonic between callbacks; a loop's wrap is let through: a big step back, or any step back
    // once what was mixed since the last read reaches round the loop to it.
    if (lastHeard_ >= 0 && pos < lastHeard_) {
        const double back = lastHeard_ - pos;
        const double advanced = static_cast<double>(playedFrames_ - playedAtRead_) * ratio * speedNow_;
        // In a 10000-frame loop, going from 9900 to 100 is a step back of 9800, at least half the
        // length, so it is a wrap. Going from 4000 to 3990 with 200 frames advanced gives only
        // 210, so 4000 is reported again.
        const bool wrapped = loop_ && (back >= len / 2 || advanced + back >= len / 2);
        if (!wrapped) pos = lastHeard_;
    }
    lastHeard_ = pos;
    playedAtRead_ = playedFrames_;
    return pos;
}

void AudioChannel::RewindToHeardLocked() {
    if (!clip_) return;
    double heard = HeardFramesLocked();
    const std::int64_t devRate = AudioOutput::DeviceRate();
    std::int64_t frame = static_cast<std::int64_t>(std::floor(heard));
    std::int64_t frac = static_cast<std::int64_t>(std::llround((heard - frame) * devRate));
    // Rounding can fill a whole frame: 99.99999 at 48000 gives a fraction of 48000, which is
    // carried to frame 100.
    if (frac >= devRate) {
        frame += 1;
        frac = 0;
    }
    cursor_ = {frame, frac};
    // The cursor already has the queue taken off; keeping the old count would subtract it a second
    // time.
    playedFrames_ = 0;
    lastHeard_ = -1;
    reprime_ = true;
}

// The clip's length itself is a valid position, meaning the end, which Play checks for. Without a
// clip the cursor goes to 0.
void AudioChannel::SeekLocked(std::int64_t frame) {
    std::int64_t len = clip_ ? clip_->samples() : 0;
    cursor_ = {std::clamp<std::int64_t>(frame, 0, len), 0};
    playedFrames_ = 0;
    // Switches off the monotonic check for the next read, which would otherwise hold the old
    // position after a seek backwards.
    lastHeard_ = -1;
    reprime_ = true;
}
