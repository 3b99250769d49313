/*
 * Sends the sprite across from a random side and starts over every kPeriod seconds. Update steps x
 * by frame time but computes y from the time since the start, so the arc does not drift. With
 * positionX 350 a crossing covers 700 units in about 11.7 seconds; then the sprite waits for the
 * next start.
 */
#include "gameplay/SantaAnim.h"

#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

void SantaAnim::Begin() {
    direction = Random::Range(0, 2) == 0 ? -1 : 1;
    transform().localRotation = direction == -1 ? Quaternion::Identity() : Quaternion::Euler(0, 180, 0);
    startX = positionX * static_cast<float>(direction);
    startY = Random::Range(positionY * 0.25f, positionY * 0.5f);
    endX = -startX;
    startTime = Time::time;
    transform().localPosition.x = startX;
    transform().localPosition.y = startY;
}

void SantaAnim::Awake() { Begin(); }

void SantaAnim::Update() {
    if (Time::time - startTime >= kPeriod) Begin();
    Vector3& p = transform().localPosition;
    // Travel runs from startX towards endX, that is against `direction`.
    bool past = direction == 1 ? p.x < endX : p.x > endX;
    if (past) return;
    p.x -= kSpeed * static_cast<float>(direction) * Time::deltaTime;
    float e = static_cast<float>(Time::time - startTime);
    // With the default values the arc peaks after 40 / 3.5, about 11.4 seconds, near the end of
    // the crossing.
    p.y = startY + v0 * e + a * e * e / 2;
}
