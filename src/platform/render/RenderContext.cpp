/*
 * Adds up the light on one surface point without clamping, so channels may exceed 1.
 */
#include "platform/render/RenderContext.h"

#include <algorithm>

Color RenderContext::Shade(const Color& albedo, const Color& emission, const Vector3& worldPos,
                           const Vector3& normal) const {
    float sun = std::max(0.0f, Vector3::Dot(normal, sunDirection));
    // Ambient is the floor and the sun fills the rest: at 0.42, a face turned away gets 0.42 and
    // one facing the sun gets 1.
    float k = ambient + (1 - ambient) * sun;
    Color c{albedo.r * k * sunColor.r, albedo.g * k * sunColor.g, albedo.b * k * sunColor.b, albedo.a};
    for (const Light& l : lights) {
        Vector3 d = l.position - worldPos;
        float dist = d.Magnitude();
        if (dist >= l.range) continue;
        // At almost no distance there is no direction to compare, so the light counts as head-on.
        float facing = dist > 1e-4f ? std::max(0.0f, Vector3::Dot(normal, d / dist)) : 1.0f;
        float fall = 1 - dist / l.range;
        // Squared falloff: at half the range a light gives a quarter of its strength.
        float f = fall * fall * facing * l.intensity;
        c.r += l.color.r * albedo.r * f;
        c.g += l.color.g * albedo.g * f;
        c.b += l.color.b * albedo.b * f;
    }
    c.r += emission.r;
    c.g += emission.g;
    c.b += emission.b;
    return c;
}
