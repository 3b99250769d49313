#pragma once
#include <cstddef>

#include "platform/core/Vector3.h"

class Collider;
class Rigidbody;

// The physics world. It runs as an Engine Physics pump, that is at every fixed step
// (Time::fixedDeltaTime, 1/240 s) with Time::time reading the step's time inside its callbacks.
// Each step: move the dynamic bodies, then find the overlaps of the colliders of active objects
// where at least one side has a body, and deliver OnTriggerEnter/OnTriggerExit (a trigger on
// either side) or OnCollisionEnter (both solid) to the components of both objects.
// A collider that is disabled or deactivated leaves its contacts without an exit callback.
class Physics {
public:
    static Vector3 gravity;

    // Registers the world's pump (once per process); colliders and bodies do it themselves.
    static void Install();
    // Runs one step now (tests); the pump calls it with Time::time already at the step's time.
    static void Step();

    // Inside a step's callbacks: how far the frame's time lies ahead of the step's time (the
    // mixer and the frame handlers live at the frame's time); 0 outside steps.
    static double StepLag();
    static bool InStep();

    static std::size_t ColliderCount();
    static std::size_t ContactCount();

    // Forgets every contact and restores the default gravity (tests).
    static void Reset();

private:
    friend class Collider;
    friend class Rigidbody;
    static void Register(Collider* c);
    static void Unregister(Collider* c);
    static void Register(Rigidbody* b);
    static void Unregister(Rigidbody* b);
};
