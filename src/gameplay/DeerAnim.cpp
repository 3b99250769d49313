/*
 * Moves the sprite each frame through a loop of walking to a station, grazing there, walking to
 * the last station and wrapping back to the first, with target and eatUntil holding the current
 * step.
 */
#include "gameplay/DeerAnim.h"

#include "platform/render/Animator.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

void DeerAnim::WalkTo(float x) {
    target = x;
    if (animator) animator->Play("Walk");
}

void DeerAnim::Awake() {
    if (!animator) animator = gameObject()->GetComponent<Animator>();
    // The upper bound is left out, so the first stop is station 1 or 2, at x 70 or 292.
    WalkTo(kStations[static_cast<std::size_t>(Random::Range(1, 3))]);
}

void DeerAnim::Update() {
    float& x = transform().localPosition.x;
    if (x > kStations.back()) {
        x = kStations.front();
        WalkTo(kStations[static_cast<std::size_t>(Random::Range(1, 3))]);
    } else if (x < target) {
        x += kSpeed * Time::deltaTime;
    } else if (eatUntil == 0) {
        eatUntil = Time::time + Random::Range(6, 12);
        if (animator) animator->Play("Eat");
    } else if (Time::time >= eatUntil) {
        eatUntil = 0;
        WalkTo(kStations.back());
    }
}
