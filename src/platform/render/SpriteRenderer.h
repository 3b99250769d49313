#pragma once
#include "platform/core/Color.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderBlend.h"
#include "platform/render/Renderer.h"

class RenderQueue;

// A flat picture in the world: a texture (or a plain colour when none), width × height world
// units times the object's scale, centred on the object.
class SpriteRenderer : public Renderer {
public:
    enum class Facing {
        Transform,  // in the object's x-y plane (seen from -z, as the camera looks along +z)
        Up,         // lying flat in the object's x-z plane, facing up (shadows, tile marks)
        Camera,     // always facing the camera
    };

    SpriteRenderer() = default;
    SpriteRenderer(PicturePtr pic, float w, float h, Facing f = Facing::Transform)
        : picture(std::move(pic)), width(w), height(h), facing(f) {}

    PicturePtr picture;
    Color color{1, 1, 1, 1};
    float width = 1, height = 1;
    Facing facing = Facing::Transform;
    RenderBlend blend = RenderBlend::Alpha;
    bool flipX = false;

    void Collect(RenderQueue& queue, const RenderContext& ctx) override;
};
