/*
 * Turns a collider's local shape into a world volume and tests two volumes for overlap.
 * WorldVolume reads the transform, while the static Overlap sees only the copied values, so a kept
 * volume is stale once its object moves. Enabling and disabling add the collider to Physics and
 * take it out.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

Collider* Collider::AddBox(SceneObject* obj, Vector3 size, bool trigger, Vector3 center) {
    auto* c = obj->AddComponent<Collider>();
    c->shape = Shape::Box;
    c->size = size;
    c->isTrigger = trigger;
    c->center = center;
    return c;
}

Collider* Collider::AddSphere(SceneObject* obj, float radius, bool trigger, Vector3 center) {
    auto* c = obj->AddComponent<Collider>();
    c->shape = Shape::Sphere;
    c->radius = radius;
    c->isTrigger = trigger;
    c->center = center;
    return c;
}

// The search starts at the collider's own object, so a body there wins over one on a parent; null
// means no body up the chain.
Rigidbody* Collider::attachedRigidbody() const {
    for (SceneObject* o = gameObject(); o; o = o->parent())
        if (auto* b = o->GetComponent<Rigidbody>()) return b;
    return nullptr;
}

Vector3 Collider::WorldCenter() const { return transform().TransformPoint(center); }

// Absolute values keep the extents positive under a mirroring scale: size 1 at scale -2 gives a
// half extent of 1.
Vector3 Collider::WorldHalfExtents() const {
    Vector3 s = transform().lossyScale();
    return {std::fabs(s.x * size.x) * 0.5f, std::fabs(s.y * size.y) * 0.5f, std::fabs(s.z * size.z) * 0.5f};
}

// A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale (1,
// 3, 2) gives 1.5.
float Collider::WorldRadius() const {
    Vector3 s = transform().lossyScale();
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

namespace {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// Only the measure that fits the shape is filled in; the other stays zero.
Collider::Volume Collider::WorldVolume() const {
    Volume v{shape, WorldCenter(), {}, 0};
    if (shape == Shape::Box)
        v.half = WorldHalfExtents();
    else
        v.radius = WorldRadius();
    return v;
}

bool Collider::Overlaps(const Collider& o) const { return Overlap(WorldVolume(), o.WorldVolume()); }

bool Collider::Overlap(const Volume& a, const Volume& b) {
    // Touching counts: a ball resting exactly on a surface is in contact with it.
    if (a.shape == Shape::Sphere && b.shape == Shape::Sphere) {
        float r = a.radius + b.radius;
        Vector3 d = a.center - b.center;
        // Comparing squares avoids a square root.
        return Vector3::Dot(d, d) <= r * r;
    }
    if (a.shape == Shape::Box && b.shape == Shape::Box) {
        const Vector3 &c1 = a.center, &c2 = b.center, &h1 = a.half, &h2 = b.half;
        return std::fabs(c1.x - c2.x) <= h1.x + h2.x && std::fabs(c1.y - c2.y) <= h1.y + h2.y &&
               std::fabs(c1.z - c2.z) <= h1.z + h2.z;
    }
    const Volume& box = a.shape == Shape::Box ? a : b;
    const Volume& sph = a.shape == Shape::Box ? b : a;
    const Vector3 &bc = box.center, &h = box.half, &sc = sph.center;
    // The point of the box nearest the sphere's centre. For a box at 0 with half extents 1 and a
    // sphere of radius 2 at (3, 0, 0) it is (1, 0, 0): 4 <= 4, so they touch. A centre inside the
    // box is its own nearest point, giving distance 0.
    Vector3 closest{Clamp(sc.x, bc.x - h.x, bc.x + h.x), Clamp(sc.y, bc.y - h.y, bc.y + h.y),
                    Clamp(sc.z, bc.z - h.z, bc.z + h.z)};
    Vector3 d = sc - closest;
    float r = sph.radius;
    return Vector3::Dot(d, d) <= r * r;
}

void Collider::OnEnable() { Physics::Register(this); }
void Collider::OnDisable() { Physics::Unregister(this); }
// Physics keeps raw pointers, so the collider must be out before it is freed; if OnDisable already
// removed it, this does nothing.
void Collider::OnDestroy() { Physics::Unregister(this); }
