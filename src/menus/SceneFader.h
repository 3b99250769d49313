#pragma once
#include <memory>
#include <optional>
#include <string>

#include "common/SingleInstance.h"
#include "platform/scene/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Signal.h"
#include "services/Services.h"

class SceneObject;
struct SceneLoad;
class UiImage;
class UiText;

// Every change of scene after the loading scene: fades the screen out, waits for the chosen
// song's load (SongLoad: its file fetched with a progress bar, then decoded by the player),
// switches the scene and fades back in. Songs that cannot be fetched or loaded are reported to
// the player. Reached through `instance`.
class SceneFader : public SingleInstance<SceneFader> {
  public:
    UiImage* img = nullptr;                                     // full-screen fade picture
    UiText* text = nullptr;                                     // "loading" label, shown while a scene loads
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);  // fade progress to opacity
    SceneObject* canvas = nullptr;  // the layer with the fader, the loading bar and the overlay
    std::shared_ptr<SceneLoad> async;
    bool isAnimated = false;
    float tSpeed = 0;  // fade progress per frame
    Color tColor{0, 0, 0, 0};
    SceneObject* loadingBar = nullptr;
    SceneObject* overlay = nullptr;
    UiImage* loadingProgress = nullptr;  // fill of the bar, 0 to 1
    UiText* percent = nullptr;
    std::optional<std::string> messageError;  // shown after the next fade-in
    // Raised when a song starts downloading on the way out of a play scene.
    static inline Signal<> songDownloadInPlay;
    float loadSongTime = 5;  // seconds a song's file may take to appear, and its decode
    bool allowFadeIn = true;

    // Raised as a fade-out to another scene starts and when a fade-in has finished (the ad
    // placements hide and show the banner).
    static inline Signal<> fadeOutStarted;
    static inline Signal<> fadeInFinished;

    // Builds the fader with its layer under a new kept-alive root object; its song loads reach
    // the catalogue and the player through services (kept by reference).
    static SceneFader* Create(const Services& services);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Changes to scene; song is the path of the song to play there.
    void FadeTo(const std::string& scene, const std::optional<std::string>& song = std::nullopt);
    void DownloadFailed(const std::string& scene);
    void ShowOverlay();
    void HideOverlay();
    // The error shown after the next fade-in (kept when there is no fader yet).
    static void SetError(const std::string& error);
    void UpdateProgress();
    void ShowProgress(float share);
    // "37%": the share in whole percent, halves to the even neighbour.
    static std::string PercentText(float share);

  private:
    TimedTask FadeOut(std::string scene, std::optional<std::string> song);
    TimedTask FadeIn();
    void SetAlpha(float a);
    void OnSceneLoaded();

    const Services* services_ = &Services::Null();
    Signal<const std::string&>::Id sceneLoadedId_ = 0;
    static inline std::optional<std::string> pendingError_;
};
