#pragma once
#include "platform/scene/Component.h"

class GameController;
class SceneObject;
class Spawner;

// The camera follows the ball after all other per-frame work, while a run is live: sideways by a
// fraction of the gap each frame, at a fixed height, and forward by a fraction that grows with the
// song's tempo. While paused it eases toward a point 4 units behind the ball, so the view
// settles back a little although the ball stands still. An optional overlay object is kept at a
// fixed z distance from the camera.
class Follow : public Component {
public:
    SceneObject* aim = nullptr;      // the ball
    // Set by the scene builder: the session whose live run it follows, the track whose tempo it takes.
    const GameController* session = nullptr;
    const Spawner* track = nullptr;
    SceneObject* overlay = nullptr;  // optional
    float y = 0;                     // the camera's height when created
    float zOverlay = 0;              // overlay z - camera z when created
    float deltaZ = 0;                // last forward gap

    // Fractions of the gap closed per frame. The sideways one is CameraFollowSpeed / 2.5, kept
    // within 0..1: a larger gain would overshoot the ball by more every frame and throw the
    // camera off (the shipped value 30 gives 12), so it is held at 1, a rigid follow.
    static float SidewaysGain();
    // bmp / 2500 × 60 / target frame rate (60 when the rate is not set), within 0..1.
    static float ForwardGain(float bmp);

    void Awake() override;
    void LateUpdate() override;
};
