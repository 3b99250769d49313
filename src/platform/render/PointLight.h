#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"

// A point light: brightens the lit surfaces within its range and, optionally, draws a soft glow
// of its colour around itself.
class PointLight : public Renderer {
public:
    PointLight();
    ~PointLight() override;

    float range = 2;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    // Glow picture's opacity (0: no glow); its diameter is the range.
    float glow = 0.35f;

    void Collect(RenderQueue& queue, const RenderContext& ctx) override;
    static const std::vector<PointLight*>& All();
};
