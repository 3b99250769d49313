#pragma once
#include "platform/scene/Component.h"

class SceneObject;

// The volume that trails the ball: whatever leaves it during a run is recycled forward.
class Collector : public Component {
public:
    SceneObject* target = nullptr;  // the ball
    float offsetZ = 0;              // the volume's z relative to the ball

    void LateUpdate() override;
    void OnTriggerExit(Collider* other) override;
};
