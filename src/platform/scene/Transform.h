#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent.
class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    Vector3 localPosition{};
    Quaternion localRotation = Quaternion::Identity();
    Vector3 localScale = Vector3::One();

    SceneObject* gameObject() const { return owner_; }
    Transform* parent() const;

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 lossyScale() const;

    // Local point to world point.
    Vector3 TransformPoint(const Vector3& local) const;
    // World point to local point (rotation-free parents are exact; others use the inverse rotation).
    Vector3 InverseTransformPoint(const Vector3& world) const;

private:
    SceneObject* owner_;
};
