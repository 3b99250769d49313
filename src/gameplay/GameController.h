#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "gameplay/Ball.h"
#include "gameplay/GameStatus.h"
#include "gameplay/GameSubscriber.h"
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "services/Services.h"

class Physics2;
class SceneObject;
class Spawner;
class UIController;

// Runs one play session of the scene: the state, the run's counters, the five session broadcasts,
// the steering of the ball from the pointer, and the stars.
class GameController : public Component {
public:
    static inline GameController* controller = nullptr;

    Vector3 ballPosition{};
    Quaternion ballRotation = Quaternion::Identity();
    GameStatus game = GameStatus::DIE;
    int score = 0;
    int diamond = 0;
    int perfectCountMax = 0;
    int replayCount = 0;
    SceneObject* streakPs = nullptr;  // optional scene effect
    std::vector<GameSubscriber*> gameSubscribers;
    float destination = 0;
    float pauseTime = 0;
    SceneObject* shadowBall = nullptr;
    std::chrono::system_clock::time_point playTime{};
    Vector3 pos{};
    float centerX = 0;

    // Scene data, set by the scene builder: the services, the ball and its hop clock, the track
    // and the HUD of the run.
    const Services* services = &Services::Null();
    SceneObject* ball = nullptr;
    Physics2* ballPhysics = nullptr;
    Spawner* track = nullptr;
    UIController* hud = nullptr;

    void addSubscriber(GameSubscriber* s) { gameSubscribers.push_back(s); }
    void callEvent(const EventCall& call);

    void GamePrepare();
    void GameStart();
    void GameContinue(SONG_PLAY_COST cost);
    void GameStop();
    int GetStars() const;
    static int StarsFor(int score, float beats);

    void OnGame();
    void OffGame();
    void GameInput();
    // Stops the world and shows the pause screen (the tutorial's lifted finger; on a desktop also a
    // window that loses focus, and the pause key or the gamepad's Start, in any run).
    void PauseRun();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // The ball's news, connected at Awake: a landing scores and is recorded, a diamond counts,
    // a death volume ends the run (at once, or struck: after the bounce).
    void OnLanding(const Ball::Landing& landing);
    void OnDiamond();

    static const EventCall eventStart, eventContinue, eventOver, eventOnGame, eventOffGame;

    // A landing counted: the new score, for the top bar (connected at start).
    static Signal<int>& scoreChanged();

private:
    std::uint64_t landedId_ = 0, diamondId_ = 0, fellId_ = 0, struckId_ = 0;
};
