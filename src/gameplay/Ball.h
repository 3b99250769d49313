#pragma once
#include "platform/scene/Component.h"

class Collider;
class Physics2;
class SceneObject;
class Transform;

// The ball's contact handler: landings on real tiles (judged Perfect or not), decoys.
class Ball : public Component {
public:
    static inline Ball* b = nullptr;
    Physics2* ph = nullptr;
    int perfectCount = 0;  // n > 0: the last n landings were Perfect; n < 0: the last -n were not
    SceneObject* brokenEffect = nullptr;
    Transform* cTransform = nullptr;
    int landedNumber = -1;  // number of the tile the ball last landed or started on
    double landedAt = 0;    // game time the ball last touched a tile it landed on

    // When the ball's fall met the top of `surface`: the physics step finds a contact up to a
    // step after it began, and a landing is dated when it happened. Now when not falling onto it.
    double TouchMoment(const Collider& surface) const;

    void Reset() { perfectCount = 0; }

    // The streak after one more landing.
    static int NextPerfectCount(int count, bool perfect);

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
};
