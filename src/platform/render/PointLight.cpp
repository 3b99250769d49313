/*
 * Keeps a list of the living point lights and queues an additive glow for those whose glow and
 * range are above zero.
 */
#include "platform/render/PointLight.h"

#include "platform/render/Billboard.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderQueue.h"
#include "platform/scene/Transform.h"

namespace {
std::vector<PointLight*>& Lights() {
    static std::vector<PointLight*> all;
    return all;
}
}  // namespace

PointLight::PointLight() { Lights().push_back(this); }
// The list holds bare pointers, so a light must leave it before its memory goes.
PointLight::~PointLight() { std::erase(Lights(), this); }
const std::vector<PointLight*>& PointLight::All() { return Lights(); }

void PointLight::Collect(RenderQueue& q, const RenderContext& ctx) {
    if (glow <= 0 || range <= 0) return;
    Color c{color.r, color.g, color.b, glow * alpha * color.a};
    // The bias falls as the range grows: a range of 2 takes off 0.5.
    Billboard::Add(q, ctx, transform().position(), range, range, c, ctx.softCircle, RenderQueue::Blend::Additive,
                   depthBias - range * 0.25f);
}
