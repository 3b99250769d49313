/*
 * Switches emission between the two emitters by the sign of the change in world x since the last
 * frame; no movement counts as leftward.
 */
#include "gameplay/HandEffect.h"

#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

void HandEffect::Awake() { lastX = transform().position().x; }

void HandEffect::Update() {
    if (!left || !left->isPlaying()) return;
    float x = transform().position().x;
    bool movedRight = x - lastX > 0;
    left->emission.rateOverTime = movedRight ? 0 : kRate;
    if (right) right->emission.rateOverTime = movedRight ? kRate : 0;
    lastX = x;
}
