#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/SingleInstance.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/TimedTask.h"

// The game's one music player: decodes songs from local files into clips kept by path, plays,
// pauses and seeks the current one on the music output, and fades it in and out on unscaled
// time (so fades run while the game is paused).
class SuperpoweredSDK : public SingleInstance<SuperpoweredSDK> {
public:
    static constexpr float VOLUME = 1.0f;

    AudioSource* _musicSource = nullptr;
    bool _isLoop = false;
    bool _isPlayAfterLoad = false;
    std::string _path;
    std::map<std::string, AudioClipPtr> _dicAudioClipMusic;
    float musicLength = 10;  // seconds; a placeholder until the current song is decoded
    bool isReady = false;

    void Awake() override;

    void LoadMusic(const std::string& path, bool isPlayAfterLoad, bool isLoop);
    // Starts decoding a song into the cache without changing what plays (while a screen fades
    // out); a LoadMusic of it then shares the decode or finds it done.
    void PrefetchMusic(const std::string& path);
    void PlayMusic();
    void PauseMusic();
    void SmoothPlay(float sec);
    void SmoothStop(float sec);
    void SetVolume(float volume);
    float GetVolume() const;
    void SetPosition(float position, bool andStop = false);
    float GetPosition() const;
    bool IsPlaying() const;
    void SetSpeed(float speed);
    float GetSpeed() const;  // song seconds per second of play
    void UpdateMusicLength();
    void RemoveMusic(const std::string& path);
    // [tempo, first-beat offset] from "tempo|offset in ms", in single precision.
    static std::array<float, 2> ParseBPM(std::string_view bpmStr);
    static std::array<float, 2> GetBPM(const std::string& path);
    std::string GetDeviceCountry() const;

    // The fade running now, if any (tests).
    bool IsFading() const;

private:
    TimedTask LoadTask(std::string path);
    TimedTask FadeIn(float sec);
    TimedTask FadeOut(float sec);
    void StartFade(TimedTask task);

    TaskId fadeTask_ = 0;
    // Decodes in progress by path, shared by loads of the same path.
    std::map<std::string, std::shared_ptr<AudioClipRequest>> loading_;
};
