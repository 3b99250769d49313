#pragma once
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "services/Services.h"

struct Block;
class Collider;
class GameController;
class Physics2;
class SceneObject;
class Spawner;
class Transform;

// The ball's contact handler: landings on real tiles (judged Perfect or not), decoys. A landing is
// raised, not scored here: the session counts it, the track answers it, the HUD shows it.
class Ball : public Component {
public:
    struct Landing {
        Block& tile;
        Physics2& physics;  // the ball's
        float dx;           // off the tile's centre
        bool perfect;
        int perfectCount;   // the streak with this landing
        double at;          // game time of the touch
    };
    // Raised once per landing in a live run. The session connects at Awake and the others at Start,
    // so the score and the record are in place before the track and the HUD answer.
    static Signal<const Landing&>& landed();

    static inline Ball* b = nullptr;
    // Set by the scene builder: the services, and the session and track of the ball's scene.
    const Services* services = &Services::Null();
    GameController* session = nullptr;
    Spawner* track = nullptr;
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
