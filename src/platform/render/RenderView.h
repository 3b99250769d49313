#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// What a renderer needs of the camera for one frame.
struct RenderView {
    Vector3 position;
    Quaternion rotation, inverse;
    Vector3 right, up, forward;  // camera axes in world space
    float focal = 1;             // pixels per unit at distance 1
    float width = 1, height = 1;
    float nearZ = 0.3f, farZ = 1000;

    Vector3 ToView(const Vector3& world) const { return inverse * (world - position); }
    float Depth(const Vector3& world) const { return Vector3::Dot(world - position, forward); }
    // Bounding sphere fully outside the view volume.
    bool Culled(const Vector3& centre, float radius) const;
};
