#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/core/Vector3.h"

// A perspective camera; position and rotation come from its object's transform (looking along
// the transform's forward, +z). The enabled camera with the highest depth draws the world.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    // The camera that draws, or nullptr.
    static Camera* main();

    // World point to screen pixels for a w × h picture: x right, y down, z the distance along the
    // view direction (negative: behind the camera).
    Vector3 WorldToScreenPoint(const Vector3& world, int w, int h) const;
    // Direction of the ray from the camera through pixel (sx, sy).
    Vector3 ScreenPointToDirection(float sx, float sy, int w, int h) const;
};
