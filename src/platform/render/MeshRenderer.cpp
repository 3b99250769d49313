#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Billboard.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderQueue.h"
#include "platform/scene/Transform.h"

namespace {
// Fine enough that the outline stays round on a 1080-pixel-wide screen (within a third of a
// pixel of a circle for a ball 300 pixels across).
constexpr int kStacks = 24, kSlices = 48;

// Unit sphere normals, pole to pole, (kStacks + 1) × (kSlices + 1).
const std::array<Vector3, (kStacks + 1) * (kSlices + 1)>& SphereNormals() {
    static const auto table = [] {
        std::array<Vector3, (kStacks + 1) * (kSlices + 1)> t{};
        for (int i = 0; i <= kStacks; ++i) {
            float phi = 3.14159265f * i / kStacks;
            for (int j = 0; j <= kSlices; ++j) {
                float th = 2 * 3.14159265f * j / kSlices;
                t[i * (kSlices + 1) + j] = {std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            }
        }
        return t;
    }();
    return table;
}

// Corner indices of the six faces, counter-clockwise seen from outside (order does not matter
// for culling, which uses the outward normal).
constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};

RenderQueue::Blend Opaque(const Color& albedo) {
    return albedo.a >= 0.999f ? RenderQueue::Blend::Opaque : RenderQueue::Blend::Alpha;
}

Color Clamp01(Color c) {
    return {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), std::clamp(c.a, 0.0f, 1.0f)};
}
}  // namespace

MeshRenderer::MeshRenderer(Shape s, MaterialPtr m) : shape(s), material_(std::move(m)) {
    if (!material_) material_ = std::make_shared<Material>();
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        material_ = std::make_shared<Material>(*material_);
        ownMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::Collect(RenderQueue& q, const RenderContext& ctx) {
    const Material& m = *material_;
    if (m.color.a * alpha <= 0.002f) return;
    if (shape == Shape::Box)
        CollectBox(q, ctx, m);
    else
        CollectSphere(q, ctx, m);
}

void MeshRenderer::CollectBox(RenderQueue& q, const RenderContext& ctx, const Material& m) {
    const RenderView& v = ctx.view;
    const Transform& t = transform();
    Vector3 corner[8];
    Vector3 centre{};
    for (int i = 0; i < 8; ++i) {
        corner[i] = t.TransformPoint({(i & 4) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 1) ? 0.5f : -0.5f});
        centre += corner[i];
    }
    centre = centre * 0.125f;
    float radius = Vector3::Distance(corner[0], corner[7]) * 0.5f;
    if (v.Culled(centre, radius)) return;
    Color albedo{m.color.r, m.color.g, m.color.b, m.color.a * alpha};
    // Sorted by its farthest corner: whatever stands on a tile (the ball over its far half, a
    // shadow, a label, a burst) is nearer than that and so drawn after it, and a tile farther
    // along the track still sorts behind a nearer one.
    float depth = v.Depth(corner[0]);
    for (int i = 1; i < 8; ++i) depth = std::max(depth, v.Depth(corner[i]));
    q.BeginItem(depth - depthBias, nullptr, Opaque(albedo));
    for (const auto& f : kFaces) {
        Vector3 fc = (corner[f[0]] + corner[f[1]] + corner[f[2]] + corner[f[3]]) * 0.25f;
        Vector3 n = Vector3::Cross(corner[f[1]] - corner[f[0]], corner[f[3]] - corner[f[0]]).Normalized();
        if (Vector3::Dot(n, fc - centre) < 0) n = -n;
        if (Vector3::Dot(n, v.position - fc) <= 0) continue;  // faces away from the camera
        RenderQueue::Vertex poly[4];
        for (int k = 0; k < 4; ++k)
            poly[k] = {v.ToView(corner[f[k]]), Clamp01(ctx.Shade(albedo, m.emissionColor, corner[f[k]], n)), 0, 0};
        q.AddPolygon(poly, 4);
    }
    q.EndItem();
}

void MeshRenderer::CollectSphere(RenderQueue& q, const RenderContext& ctx, const Material& m) {
    const RenderView& v = ctx.view;
    const Transform& t = transform();
    Vector3 centre = t.position();
    Quaternion rot = t.rotation();
    Vector3 scale = t.lossyScale() * 0.5f;
    float radius = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (v.Culled(centre, radius * glowScale)) return;
    Color albedo{m.color.r, m.color.g, m.color.b, m.color.a * alpha};
    float glow = std::max({m.emissionColor.r, m.emissionColor.g, m.emissionColor.b});
    if (glow > 0.01f && glowStrength > 0) {
        // The halo sits just behind the ball, so the ball's own surface stays on top of it.
        Color gc{m.emissionColor.r, m.emissionColor.g, m.emissionColor.b, glowStrength * alpha};
        float d = radius * 2 * glowScale;
        Billboard::Add(q, ctx, centre, d, d, gc, ctx.softCircle, RenderQueue::Blend::Additive, -radius * 1.01f);
    }
    const auto& normals = SphereNormals();
    struct Shaded {
        Vector3 view;
        Color color;
    };
    std::array<Shaded, (kStacks + 1) * (kSlices + 1)> pts;
    Vector3 toSun = ctx.sunDirection;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        Vector3 n = rot * normals[i];
        Vector3 world = centre + rot * Vector3::Scale(normals[i], scale);
        Color c = ctx.Shade(albedo, m.emissionColor, world, n);
        Vector3 toEye = (v.position - world).Normalized();
        Vector3 h = (toSun + toEye).Normalized();
        float highlight = std::pow(std::max(0.0f, Vector3::Dot(n, h)), 28.0f) * 0.55f;
        c.r += highlight;
        c.g += highlight;
        c.b += highlight;
        pts[i] = {v.ToView(world), Clamp01(c)};
    }
    q.BeginItem(v.Depth(centre) - depthBias, nullptr, Opaque(albedo));
    for (int i = 0; i < kStacks; ++i)
        for (int j = 0; j < kSlices; ++j) {
            int a = i * (kSlices + 1) + j, b = a + 1, c = a + kSlices + 1, d = c + 1;
            Vector3 n = rot * (normals[a] + normals[b] + normals[c] + normals[d]);
            Vector3 mid = centre + rot * Vector3::Scale((normals[a] + normals[d]) * 0.5f, scale);
            if (Vector3::Dot(n, v.position - mid) <= 0) continue;
            RenderQueue::Vertex poly[4] = {{pts[a].view, pts[a].color, 0, 0},
                                           {pts[b].view, pts[b].color, 0, 0},
                                           {pts[d].view, pts[d].color, 0, 0},
                                           {pts[c].view, pts[c].color, 0, 0}};
            q.AddPolygon(poly, 4);
        }
    q.EndItem();
}
