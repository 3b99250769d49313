#pragma once
#include "platform/scene/Component.h"
#include "platform/core/Vector3.h"

// The shadow flash under a hit tile: shown at `start` scale and grown to `end` over `time`
// seconds. It stays until the tile is placed again.
class HitShadowAnim : public Component {
public:
    float t = 0;
    float time = 0.1f;
    Vector3 start{0.3f, 0.3f, 1};
    Vector3 end{0.57f, 0.57f, 1};

    void ActiveAnim();
    void Update() override;
};
