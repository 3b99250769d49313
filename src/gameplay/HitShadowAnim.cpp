/*
 * Grows the scale linearly from start to end; ActiveAnim rewinds the clock, and Update stops
 * writing once t has reached time.
 */
#include "gameplay/HitShadowAnim.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

void HitShadowAnim::ActiveAnim() {
    t = 0;
    transform().localScale = start;
    gameObject()->SetActive(true);
}

void HitShadowAnim::Update() {
    if (t >= time) return;
    t += Time::deltaTime;
    float f = time > 0 ? std::clamp(t / time, 0.0f, 1.0f) : 1.0f;
    transform().localScale = start + (end - start) * f;
}
