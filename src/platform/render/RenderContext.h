#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/RenderView.h"
#include "platform/core/Vector3.h"

class Picture;

// Lighting of the scene: one sun, an ambient term, and the point lights near the camera.
struct RenderContext {
    struct Light {
        Vector3 position;
        Color color;
        float range;
        float intensity;
    };

    RenderView view;
    Vector3 sunDirection{0.3f, 0.85f, -0.45f};  // towards the sun, normalised in Prepare
    Color sunColor{1, 1, 1, 1};
    float ambient = 0.42f;
    std::vector<Light> lights;
    const Picture* softCircle = nullptr;  // glow and default particle picture

    // Lit colour of a surface point: albedo × (ambient + sun) + point lights + emission.
    Color Shade(const Color& albedo, const Color& emission, const Vector3& worldPos, const Vector3& normal) const;
};
