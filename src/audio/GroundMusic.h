#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/TimedTask.h"
#include "services/Services.h"

class AudioSource;
class Item;
class SceneObject;

// Music of the home scene: the current song as background music at 40 % through the music
// player, resumed where it stopped, and song previews fetched from the content server on a voice
// of their own, faded in and out and repeated until stopped.
class GroundMusic : public Component {
  public:
    static constexpr float kVolume = 0.4f;
    static constexpr float kPreviewFade = 1.0f;

    // Shared across scene loads, so the position survives a round trip through a game.
    static inline std::string songID;
    static inline float time = 0;
    // The row's loading image the song list registers while it is on screen.
    static inline SceneObject* loadingImg = nullptr;

    bool isLoading = false;
    AudioSource* audioSource = nullptr;  // the preview voice
    const Services* services = &Services::Null();  // the song's catalogue and player (the builder's)
    bool waitingStop = false;

    void Awake() override;
    void OnDestroy() override;

    void PlayMusic();
    void StopMusic(bool replayGround);
    void ResumeMusic();
    void PlayMusicOnline(const std::string& songName);

    bool PreviewRunning() const;  // a preview fetch or loop is kept

    static void ResetShared();  // tests

  private:
    TimedTask LoadTask(std::shared_ptr<Item> song);
    TimedTask PreviewFetch(std::string songName);
    TimedTask PreviewLoop(float fade, AudioClipPtr clip);
    TimedTask PreviewFadeOut(float duration);
    void StopPreviewTask();
    static void ShowLoading(bool show);

    TaskId previewTask_ = 0;
};
