#pragma once
#include "platform/scene/Component.h"
#include "services/Services.h"

class GameController;

class UiImage;
class UiText;
class SceneObject;

// The tutorial's pause: the world stands still (time scale 0) until a touch resumes at once, or
// the resume button counts 2, 1 on real time and then resumes.
class PauseUI : public Component {
public:
    // Set by the scene builder: the services, and the session whose music position it resumes.
    const Services* services = &Services::Null();
    const GameController* session = nullptr;
    UiText* countDownText = nullptr;
    SceneObject* pauseText = nullptr;  // the prompt, with its button
    UiImage* overlay = nullptr;

    static constexpr float kOverlayFade = 0.5f;
    static constexpr int kCountFrom = 2;

    void OnEnable() override;
    void Resume();
    // The resume button: counts down, then resumes (only while the prompt is shown).
    void CountDown();

    // The run's music volume: the music switch decides, as at the run's start.
    float RunMusicVolume() const;

private:
    TimedTask CountDownTask();
    void ResumeMusic(float fadeSeconds);
};
