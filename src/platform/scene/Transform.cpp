/*
 * Converts points, positions and rotations between an object's local space and the world by
 * recursing through its parents up to the root. Nothing is cached: each call reads the current
 * parent from the owner, so a move or a new parent shows at once, at a cost that grows with depth.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/SceneObject.h"

namespace {
// Equals the inverse only for quaternions of length 1, which the callers rely on.
Quaternion Conjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

// Scale, then rotation, then translation. Under an unrotated object at x = 10 with scale 2, local
// x = 1 becomes 12.
Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = localRotation * Vector3::Scale(localScale, local) + localPosition;
    if (Transform* t = parent()) return t->TransformPoint(p);
    return p;
}

// Undoes TransformPoint from the root downwards, in reverse order: (12 - 10) / 2 = 1. An axis with
// scale 0 cannot be undone and yields 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 inParent = world;
    if (Transform* t = parent()) inParent = t->InverseTransformPoint(world);
    Vector3 d = Conjugate(localRotation) * (inParent - localPosition);
    auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
    return {div(d.x, localScale.x), div(d.y, localScale.y), div(d.z, localScale.z)};
}

Vector3 Transform::position() const {
    if (Transform* t = parent()) return t->TransformPoint(localPosition);
    return localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    if (Transform* t = parent())
        localPosition = t->InverseTransformPoint(world);
    else
        localPosition = world;
}

Quaternion Transform::rotation() const {
    if (Transform* t = parent()) return t->rotation() * localRotation;
    return localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    // Solves parent * local = world for local, so the parent's inverse must stand on the left.
    if (Transform* t = parent())
        localRotation = Conjugate(t->rotation()) * world;
    else
        localRotation = world;
}

Vector3 Transform::lossyScale() const {
    if (Transform* t = parent()) return Vector3::Scale(t->lossyScale(), localScale);
    return localScale;
}
