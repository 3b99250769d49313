#pragma once
#include "platform/scene/AnimationCurve.h"
#include "platform/scene/Component.h"
#include "services/Services.h"

class GameController;
class Physics2;
#include "platform/core/Vector3.h"

// Animates one tile: the fly-in when it is placed, the sideways sweep of a moving tile and the
// dip when the ball lands on it.
class PlatformJoker : public Component {
public:
    bool forward = false;
    bool isMoving = false;
    float sinkTime = 0;          // 1 -> 0 during a dip
    AnimationCurve curve;        // dip height as a multiple of Block_Sag, read from 1 down to 0
    AnimationCurve curve_moving; // sweep position, -1..1, read from 0 to 1
    float flyTime = 0;           // 1 -> 0 during a fly-in
    Vector3 flyEndPosition{};
    float center = 0;
    float distance = 0;
    float t = 0;
    float movingTime = 0.6f;
    int themeId = 0;
    // Set by the track as it takes the tile: the services, the session and the ball's hop clock.
    const Services* services = &Services::Null();
    const GameController* session = nullptr;
    const Physics2* ballPhysics = nullptr;

    void Moving(bool isMoving, bool forward, bool isPingPong);
    void SinkEffect();
    void FlyEffect();

    // The sweep's x after advancing the phase by dt (also used by the autopilot to aim).
    static float SweepX(const PlatformJoker& pj, float dt, bool* forwardOut = nullptr, float* tOut = nullptr);

    void Update() override;
    void OnDisable() override;
};
