/*
 * Turns a centre and two half-axes into one quad in the render queue. Add takes the camera's right
 * and up vectors, rotates them by the angle and passes the halved axes to AddOriented, which drops
 * faint or culled quads before queueing.
 */
#include "platform/render/Billboard.h"

#include "platform/render/RenderQueue.h"

#include <cmath>

#include "platform/render/RenderContext.h"

void Billboard::Add(RenderQueue& q, const RenderContext& ctx, const Vector3& centre, float w, float h, const Color& c,
                    const Picture* pic, RenderQueue::Blend blend, float depthBias, float angle) {
    const RenderView& v = ctx.view;
    Vector3 r = v.right, u = v.up;
    if (angle != 0) {
        float cs = std::cos(angle), sn = std::sin(angle);
        Vector3 r2 = r * cs + u * sn;
        // Needs the r from before the turn, hence r2; a quarter turn gives r = old u and u = minus
        // old r.
        u = u * cs - r * sn;
        r = r2;
    }
    AddOriented(q, ctx, centre, r * (w * 0.5f), u * (h * 0.5f), c, pic, blend, depthBias);
}

void Billboard::AddOriented(RenderQueue& q, const RenderContext& ctx, const Vector3& centre, const Vector3& hr,
                            const Vector3& hu, const Color& c, const Picture* pic, RenderQueue::Blend blend,
                            float depthBias, float u0, float v0, float u1, float v1) {
    if (c.a <= 0.002f) return;
    const RenderView& v = ctx.view;
    float radius = std::sqrt(Vector3::Dot(hr, hr) + Vector3::Dot(hu, hu));
    if (v.Culled(centre, radius)) return;
    RenderQueue::Vertex corners[4];
    corners[0] = {v.ToView(centre - hr + hu), c, u0, v0};
    corners[1] = {v.ToView(centre + hr + hu), c, u1, v0};
    corners[2] = {v.ToView(centre + hr - hu), c, u1, v1};
    corners[3] = {v.ToView(centre - hr - hu), c, u0, v1};
    // A positive bias lowers the depth, so the quad sorts as if nearer the camera.
    q.BeginItem(v.Depth(centre) - depthBias, pic, blend);
    q.AddPolygon(corners, 4);
    q.EndItem();
}
