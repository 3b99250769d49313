/*
 * Moves a ball along a looping zigzag of tiles, with an optional camera following. The position
 * comes from absolute time, so no error builds up; 8 tiles give 7 hops, 3.5 seconds at 2 per
 * second. At least 2 tiles are needed, or fmod divides by zero.
 */
#include "scenes/GalleryBall.h"

#include <cmath>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/TrailRenderer.h"

void GalleryBall::Update() {
    double hops = Time::time * hopsPerSecond;
    double lap = tiles - 1;
    double along = std::fmod(hops, lap);
    double f = along - std::floor(along);
    // 4f(1 - f) is 0 at both landings and 1 halfway.
    Vector3 p{0, restY + height * static_cast<float>(4 * f * (1 - f)), static_cast<float>(along * span)};
    // Sideways from tile to tile, following the track's zigzag.
    int from = static_cast<int>(along), to = from + 1;
    auto tileX = [](int i) { return (i % 3 - 1) * 1.2f; };
    p.x = tileX(from) + (tileX(to) - tileX(from)) * static_cast<float>(f);
    // Compared before the position is overwritten; a jump back to the start clears the trail,
    // which would otherwise streak across the track.
    bool wrapped = p.z + 0.5f < transform().localPosition.z;
    transform().localPosition = p;
    if (wrapped)
        if (auto* trail = gameObject()->GetComponent<TrailRenderer>()) trail->Clear();
    if (cameraObject) cameraObject->transform().localPosition = {p.x * 0.5f, cameraY, p.z - cameraBack};
}
