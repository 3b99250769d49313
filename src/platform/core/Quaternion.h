/*
 * Rotations held as x, y, z, w: a product chains two of them, and a product with a vector turns
 * that vector. Nothing here normalises, so the vector form relies on unit length, which Identity
 * and Euler provide.
 */
#pragma once
#include <cmath>

#include "platform/core/Vector3.h"

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3 operator*(const Vector3& v) const {
        // v' = q v q*, expanded
        Vector3 u{x, y, z};
        // This shortcut replaces the two full quaternion products, and it equals them only for
        // unit length.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    bool operator==(const Quaternion&) const = default;

    // Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float ex, float ey, float ez) {
        constexpr float d2r = 3.14159265358979f / 180.0f;
        auto axis = [](float a, float ax, float ay, float az) {
            float s = std::sin(a * 0.5f), c = std::cos(a * 0.5f);
            return Quaternion{ax * s, ay * s, az * s, c};
        };
        // The rightmost factor reaches a vector first, which gives the order z, x, y.
        return axis(ey * d2r, 0, 1, 0) * axis(ex * d2r, 1, 0, 0) * axis(ez * d2r, 0, 0, 1);
    }
};
