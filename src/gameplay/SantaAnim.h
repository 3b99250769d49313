#pragma once
#include "platform/scene/Component.h"

// A sprite that crosses the screen in a slow arc every 25 seconds, from a random side, facing its
// way (mirrored about the vertical axis when it goes left). Moves its local position (x, y).
class SantaAnim : public Component {
public:
    float positionX = 350;
    float positionY = 500;
    float v0 = 40;
    float a = -3.5f;
    static constexpr float kSpeed = 60;    // units per second sideways
    static constexpr double kPeriod = 25;  // seconds between starts

    int direction = 1;
    float startX = 0, startY = 0, endX = 0;
    double startTime = 0;

    void Begin();
    void Awake() override;
    void Update() override;
};
