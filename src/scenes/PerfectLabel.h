#pragma once
#include "platform/scene/Component.h"

// The "PERFECT" label of a tile shows only near the ball: a tile recycled to the front of the
// track while its label was still fading would carry the label up the screen, over the score.
class PerfectLabel : public Component {
public:
    void LateUpdate() override;
};
