/*
 * Turns a sprite into one quad in the render queue each time Collect runs. The quad's size is the
 * sprite's width and height times the object's scale, the renderer's alpha is multiplied into the
 * colour, and facing picks the two axes that Billboard spans it with.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderQueue.h"

#include "platform/render/Billboard.h"
#include "platform/render/RenderContext.h"
#include "platform/scene/Transform.h"

void SpriteRenderer::Collect(RenderQueue& q, const RenderContext& ctx) {
    Color c{color.r, color.g, color.b, color.a * alpha};
    const Transform& t = transform();
    Vector3 centre = t.position();
    Vector3 s = t.lossyScale();
    float w = width * s.x;
    const Picture* pic = picture.get();
    float u0 = flipX ? 1.0f : 0.0f, u1 = flipX ? 0.0f : 1.0f;
    switch (facing) {
        case Facing::Camera:
            // Only the flipped case spells out the view axes, because it has to pass its own
            // texture coordinates: u then runs from 1 to 0.
            if (flipX) {
                Billboard::AddOriented(q, ctx, centre, ctx.view.right * (w * 0.5f), ctx.view.up * (height * s.y * 0.5f),
                                       c, pic, blend, depthBias, u0, 0, u1, 1);
            } else {
                Billboard::Add(q, ctx, centre, w, height * s.y, c, pic, blend, depthBias);
            }
            break;
        case Facing::Up: {
            Quaternion r = t.rotation();
            // Lying flat, the picture's height runs along local z, so it takes s.z instead of s.y.
            Billboard::AddOriented(q, ctx, centre, r * Vector3{w * 0.5f, 0, 0}, r * Vector3{0, 0, height * s.z * 0.5f},
                                   c, pic, blend, depthBias, u0, 0, u1, 1);
            break;
        }
        case Facing::Transform: {
            Quaternion r = t.rotation();
            Billboard::AddOriented(q, ctx, centre, r * Vector3{w * 0.5f, 0, 0}, r * Vector3{0, height * s.y * 0.5f, 0},
                                   c, pic, blend, depthBias, u0, 0, u1, 1);
            break;
        }
    }
}
