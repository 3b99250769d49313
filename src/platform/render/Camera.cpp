/*
 * Keeps a list of all living cameras, from which main picks one, and converts between world points
 * and pixels using a focal length in pixels.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace {
std::vector<Camera*> g_cameras;
Quaternion Conj(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
// Dividing by 360 halves the angle while converting to radians: 60 degrees at height 1080 gives
// 540 / tan 30°, about 935.
float Focal(float fov, int h) { return (h * 0.5f) / std::tan(fov * 3.14159265f / 360.0f); }
}  // namespace

Camera::Camera() { g_cameras.push_back(this); }
Camera::~Camera() { std::erase(g_cameras, this); }

Camera* Camera::main() {
    Camera* best = nullptr;
    // The strict comparison lets the earliest constructed camera win a tie in depth.
    for (Camera* c : g_cameras)
        if (c->gameObject() && c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, int w, int h) const {
    Vector3 v = Conj(transform().rotation()) * (world - transform().position());
    float f = Focal(fieldOfView, h);
    // A point in the camera's own plane would divide by zero, so it maps to the centre.
    if (std::abs(v.z) < 1e-6f) return {w * 0.5f, h * 0.5f, v.z};
    return {w * 0.5f + v.x / v.z * f, h * 0.5f - v.y / v.z * f, v.z};
}

Vector3 Camera::ScreenPointToDirection(float sx, float sy, int w, int h) const {
    float f = Focal(fieldOfView, h);
    Vector3 v{(sx - w * 0.5f) / f, (h * 0.5f - sy) / f, 1};
    return (transform().rotation() * v).Normalized();
}
