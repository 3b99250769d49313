#pragma once
#include "platform/scene/Component.h"

class SceneObject;

// Keeps an object level with the ball along the track (the death volume under the track).
class TrackFollower : public Component {
public:
    SceneObject* target = nullptr;
    float offsetZ = 0;
    void LateUpdate() override;
};
