#pragma once
#include "platform/scene/Component.h"
#include "platform/core/Vector3.h"

// A body moved by the physics world: constant acceleration (world gravity when useGravity)
// integrated exactly, x += v dt + a dt^2 / 2 and v += a dt, at every fixed step.
// A kinematic body is not moved; it only makes its colliders take part in contacts.
class Rigidbody : public Component {
public:
    bool useGravity = true;
    bool isKinematic = false;

    const Vector3& velocity() const { return velocity_; }
    // Setting the velocity between steps (say in a frame handler) starts the new motion at the
    // current game time rather than at the previous step, so a hop launched mid-frame lands on time.
    void SetVelocity(const Vector3& v);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend struct PhysicsAccess;
    Vector3 velocity_{};
    double since_ = 0;  // game time from which the next step integrates
};
