#pragma once
#include <array>

#include "platform/scene/Component.h"

class Animator;

// A sprite that walks from station to station along the bottom of the screen, stops to graze
// for 6 to 11 seconds, walks off to the right and comes back from the left. Moves its local x
// and plays the animator states "Walk" and "Eat".
class DeerAnim : public Component {
public:
    static constexpr std::array<float, 5> kStations{-50, 70, 292, 426, 536};
    static constexpr float kSpeed = 40;  // units per second

    Animator* animator = nullptr;  // the object's, when it has one
    float target = 0;
    double eatUntil = 0;  // 0: not grazing

    void Awake() override;
    void Update() override;

private:
    void WalkTo(float x);
};
