/*
 * Registers the body with Physics while enabled, and stamps since_ whenever it is enabled or its
 * velocity is set.
 */
#include "platform/Rigidbody.h"

#include "platform/Physics.h"
#include "platform/Time.h"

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
