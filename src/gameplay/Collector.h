#pragma once
#include "platform/scene/Component.h"

class GameController;
class SceneObject;
class Spawner;

// The volume that trails the ball: whatever leaves it during a run is recycled forward.
class Collector : public Component {
public:
    SceneObject* target = nullptr;  // the ball
    float offsetZ = 0;              // the volume's z relative to the ball
    // Set by the scene builder: the session whose live run it recycles for, and the track.
    const GameController* session = nullptr;
    Spawner* track = nullptr;

    void LateUpdate() override;
    void OnTriggerExit(Collider* other) override;
};
