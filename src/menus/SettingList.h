#pragma once
#include "platform/scene/Component.h"

class SceneObject;
class UiText;

// The settings tab: music and sound switches, the language, credits, rate us and the version.
class SettingList : public Component {
  public:
    static inline SettingList* instance = nullptr;

    SceneObject* musicButton = nullptr;
    SceneObject* soundButton = nullptr;
    SceneObject* tempoButton = nullptr;  // listening for the beat of added songs
    SceneObject* speedButton = nullptr;  // the run's music follows the speed-up
    UiText* languageText = nullptr;
    UiText* versionText = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void MusicToggle();
    void SoundToggle();
    void TempoToggle();
    void SpeedToggle();
    void RateUs();
    void ShowLanguageSelection();
    void ShowCredit();
    void ShowCalibration();  // the latency calibration screen
    void Close();

    // Shows a switch: "ON" or "OFF" in its child "Text", its child "Off" while off, its own
    // picture while on.
    static void DrawSwitch(SceneObject* button, bool on);

  private:
    void Redraw();
};
