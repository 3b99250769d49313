#pragma once
#include "platform/core/Color.h"
#include "platform/render/RenderBlend.h"
#include "platform/core/Vector3.h"

class Picture;
class RenderQueue;
struct RenderContext;

// Camera-facing and oriented quads, the building block of sprites, glows, particles and text.
class Billboard {
public:
    // Quad facing the camera, centred at `centre`, w × h world units, rotated by `angle` radians.
    static void Add(RenderQueue& q, const RenderContext& ctx, const Vector3& centre, float w, float h,
                    const Color& c, const Picture* pic, RenderBlend blend, float depthBias = 0,
                    float angle = 0);
    // Quad spanned by two world half-axes (right and up) around `centre`; uv (u0,v0)-(u1,v1).
    static void AddOriented(RenderQueue& q, const RenderContext& ctx, const Vector3& centre, const Vector3& halfRight,
                            const Vector3& halfUp, const Color& c, const Picture* pic, RenderBlend blend,
                            float depthBias = 0, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
};
