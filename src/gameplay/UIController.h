#pragma once
#include <array>
#include <cstdint>

#include "gameplay/GameSubscriber.h"
#include "platform/scene/Component.h"
#include "services/Services.h"

class GameController;
class RectTransform;
class SceneObject;
class Spawner;
class TopBar;
class UiImage;

// The play scene's UI hub: parent of its popups, the play-flow screens and the song progress bar
// with its three star marks.
class UIController : public Component, public GameSubscriber {
  public:
    static inline UIController* ui = nullptr;

    // Set by the scene builder: the services, and the session and track whose run it shows.
    const Services* services = &Services::Null();
    GameController* session = nullptr;
    Spawner* track = nullptr;
    TopBar* topBar = nullptr;  // the HUD's score and balance

    // Height of the bar's travel and the score points of the star marks on it.
    static constexpr float kBarLength = 290;

    SceneObject* gameui = nullptr;      // the prepare screen
    SceneObject* gameover = nullptr;    // the results screen
    SceneObject* continueui = nullptr;  // the revive offer
    SceneObject* pauseui = nullptr;     // the pause screen
    SceneObject* roadPercent = nullptr;
    UiImage* roadPercentFill = nullptr;
    RectTransform* roadPercentPin = nullptr;
    std::array<SceneObject*, 3> roadPercentStars{};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ResetSetRoadPercent();
    void SetRoadPercent();
    void HideRoadPercent();
    // a of the bar: the share of the song's jumps made, on a scale where 240 is the whole song.
    static float RoadPercent(int score, float fullTime, float jumpTime);
    void SetRoadPercentAt(float a);

    void ShowGameOver();
    void ShowContinue();
    void ShowPause();
    void ShowPrepare();
    // The top bar set for a new run with `score`.
    void PrepareTopBar(int score);
    // Cancels the revive offer when it is up.
    void CancelContinueIfShown();

    bool ScreenShown(SceneObject* screen) const;
    bool PrepareShown() const { return ScreenShown(gameui); }
    bool PauseShown() const { return ScreenShown(pauseui); }
    bool ContinueShown() const { return ScreenShown(continueui); }
    bool GameOverShown() const { return ScreenShown(gameover); }

    void gameStart() override;
    void gameContinue() override;
    void gameOver() override {}
    void onGame() override {}
    void offGame() override {}

  private:
    bool subscribed_ = false;
    std::uint64_t downloadId_ = 0;
    std::uint64_t messageId_ = 0;
    std::uint64_t landedId_ = 0;
};
