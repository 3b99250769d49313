/*
 * Stamps the current game time whenever a body is enabled or given a velocity, so no earlier time
 * is integrated.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/Physics.h"
#include "platform/core/Time.h"

void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    since_ = Time::time;
}

void Rigidbody::OnEnable() {
    since_ = Time::time;
    Physics::Register(this);
}
void Rigidbody::OnDisable() { Physics::Unregister(this); }
void Rigidbody::OnDestroy() { Physics::Unregister(this); }
