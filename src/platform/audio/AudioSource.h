#pragma once
#include "platform/audio/AudioOutput.h"
#include "platform/scene/Component.h"

// A scene object's handle on one output of the mixer (music, previews or effects). The players
// find it on their object and drive it; several handles on one output share it.
class AudioSource : public Component {
public:
    explicit AudioSource(AudioOutput::Line line = AudioOutput::Line::Music) : line_(line) {}

    AudioOutput::Line line() const { return line_; }
    AudioChannel& output() const { return AudioOutput::Get(line_); }

    void SetClip(AudioClipPtr clip) { output().SetClip(std::move(clip)); }
    AudioClipPtr clip() const { return output().clip(); }
    void SetVolume(float v) { output().SetVolume(v); }
    float volume() const { return output().volume(); }
    void SetLoop(bool loop) { output().SetLoop(loop); }
    bool loop() const { return output().loop(); }
    void SetTime(double seconds) { output().SetTime(seconds); }
    double time() const { return output().time(); }
    void Play() { output().Play(); }
    void Pause() { output().Pause(); }
    void Stop() { output().Stop(); }
    bool isPlaying() const { return output().isPlaying(); }
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f) { output().PlayOneShot(std::move(clip), volumeScale); }

private:
    AudioOutput::Line line_;
};
