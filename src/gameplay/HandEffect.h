#pragma once
#include "platform/scene/Component.h"

class ParticleSystem;

// The hand of the prepare screen's drag hint: sparkles trail on the side it moves away from.
// The prepare screen starts and stops the two effects; this only steers their emission.
class HandEffect : public Component {
public:
    ParticleSystem* left = nullptr;
    ParticleSystem* right = nullptr;
    float lastX = 0;
    static constexpr float kRate = 1.8f;  // particles per second on the trailing side

    void Awake() override;
    void Update() override;
};
