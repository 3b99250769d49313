#pragma once
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

// A lit box or sphere of unit size, shaped by its object's transform (a box's scale is its size,
// a sphere's scale is its diameter). Box faces are shaded by their direction to the sun, so the
// top and the sides of a tile differ; spheres are shaded smoothly with a highlight, and a sphere
// whose material has an emission colour glows in that colour. Boxes are sorted by their farthest
// corner, spheres by their centre (see CollectBox).
class MeshRenderer : public Renderer {
public:
    enum class Shape { Box, Sphere };

    explicit MeshRenderer(Shape shape = Shape::Box, MaterialPtr material = nullptr);

    Shape shape;
    // Size of a sphere's glow relative to its diameter, and its opacity.
    float glowScale = 2.6f;
    float glowStrength = 0.8f;

    // The shared material: changing it changes every renderer that holds it.
    const MaterialPtr& sharedMaterial() const { return material_; }
    void SetSharedMaterial(MaterialPtr m) { material_ = std::move(m); }
    // A material of this renderer alone, copied from the shared one on first use.
    Material& material();

    void Collect(RenderQueue& queue, const RenderContext& ctx) override;

private:
    void CollectBox(RenderQueue& q, const RenderContext& ctx, const Material& m);
    void CollectSphere(RenderQueue& q, const RenderContext& ctx, const Material& m);
    MaterialPtr material_;
    bool ownMaterial_ = false;
};
