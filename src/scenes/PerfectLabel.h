#pragma once
#include "platform/scene/Component.h"

// The "PERFECT" label of a tile shows only for the tile the ball just landed on: a Perfect
// flashes every tile's label, and a tile recycled to the front while its label still fades
// would carry it up the screen, over the score.
class PerfectLabel : public Component {
public:
    void LateUpdate() override;
};
