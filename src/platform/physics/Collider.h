#pragma once
#include "platform/scene/Component.h"
#include "platform/core/Vector3.h"

class Rigidbody;

// A box or sphere volume of the physics world. Triggers report enter and exit; solid colliders
// report collision enter and push dynamic bodies out. Boxes are axis-aligned in world space (the
// object's rotation is ignored; the track's volumes never rotate), scaled by the object's scale.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere };

    Shape shape = Shape::Box;
    Vector3 center{};             // local offset of the volume
    Vector3 size{1, 1, 1};        // box edge lengths, local units
    float radius = 0.5f;          // sphere radius, local units
    bool isTrigger = false;

    static Collider* AddBox(SceneObject* obj, Vector3 size, bool trigger, Vector3 center = {});
    static Collider* AddSphere(SceneObject* obj, float radius, bool trigger, Vector3 center = {});

    // The body this collider moves with: on its object or the nearest ancestor.
    Rigidbody* attachedRigidbody() const;

    Vector3 WorldCenter() const;
    Vector3 WorldHalfExtents() const;  // boxes
    float WorldRadius() const;         // spheres
    bool Overlaps(const Collider& other) const;

    // The volume in world space, as the overlap test reads it (the physics step takes it once
    // per collider instead of once per pair).
    struct Volume {
        Shape shape;
        Vector3 center;
        Vector3 half;  // boxes
        float radius;  // spheres
    };
    Volume WorldVolume() const;
    static bool Overlap(const Volume& a, const Volume& b);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
