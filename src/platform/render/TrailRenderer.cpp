/*
 * Records where an object has been and draws it as a ribbon of quads turned to the camera.
 * LateUpdate drops expired points and adds new ones to a ring buffer, and Collect turns them into
 * positions, ages and side offsets, then queues one item per segment. Both measure age against
 * Time::time.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/render/RenderContext.h"
#include "platform/render/RenderQueue.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

void TrailRenderer::LateUpdate() {
    double now = Time::time;
    while (count_ > 0 && now - At(count_ - 1).time > time) --count_;
    // Expiry runs before this test, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    Vector3 p = transform().position();
    if (count_ == 0 || Vector3::Distance(p, At(0).position) >= minVertexDistance) {
        // When the buffer is full, the new head overwrites the oldest point and count_ stays at
        // kMaxPoints.
        head_ = (head_ + 1) % kMaxPoints;
        points_[head_] = {p, now};
        count_ = std::min(count_ + 1, kMaxPoints);
    }
}

void TrailRenderer::Collect(RenderQueue& q, const RenderContext& ctx) {
    // Ages are divided by time below, so it has to be positive.
    if (count_ < 1 || time <= 0) return;
    const RenderView& v = ctx.view;
    double now = Time::time;
    // Points from the head (the object itself while emitting) to the tail, with their age.
    std::array<Vector3, kMaxPoints + 1> pos;
    // One slot more than the buffer, for the live head position added while emitting.
    std::array<float, kMaxPoints + 1> age;
    int n = 0;
    if (emitting) {
        pos[n] = transform().position();
        age[n++] = 0;
    }
    for (int i = 0; i < count_; ++i) {
        const Point& pt = At(i);
        // Coinciding points would give a segment without a direction, for example just after a
        // point was stored at the object's position.
        if (n > 0 && Vector3::Distance(pt.position, pos[n - 1]) < 1e-5f) continue;
        pos[n] = pt.position;
        age[n++] = std::clamp(static_cast<float>((now - pt.time) / time), 0.0f, 1.0f);
    }
    if (n < 2) return;
    // Neighbouring segments share their edge, so the ribbon has no seams or overlaps.
    std::array<Vector3, kMaxPoints + 1> side;
    for (int i = 0; i < n; ++i) {
        // Inner points use the line between both neighbours, the ends use their single neighbour.
        Vector3 dir = pos[std::min(i + 1, n - 1)] - pos[std::max(i - 1, 0)];
        float w = (startWidth + (endWidth - startWidth) * age[i]) * 0.5f;
        // The head comes to a point inside the object instead of a square end drawn over it.
        if (i == 0 && emitting) w = 0;
        // Perpendicular to both the ribbon and the line to the camera, so the ribbon shows its
        // full width.
        side[i] = Vector3::Cross(dir, v.position - pos[i]).Normalized() * w;
    }
    for (int i = 0; i + 1 < n; ++i) {
        Color c0 = color.Evaluate(age[i]), c1 = color.Evaluate(age[i + 1]);
        c0.a *= alpha;
        c1.a *= alpha;
        RenderQueue::Vertex poly[4] = {{v.ToView(pos[i] + side[i]), c0, 0, 0},
                                       {v.ToView(pos[i + 1] + side[i + 1]), c1, 1, 0},
                                       {v.ToView(pos[i + 1] - side[i + 1]), c1, 1, 1},
                                       {v.ToView(pos[i] - side[i]), c0, 0, 1}};
        float depth = v.Depth((pos[i] + pos[i + 1]) * 0.5f);
        // Near the head, the depth is pushed at least 0.001 past the head's own; segments already
        // deeper keep theirs.
        if (emitting && headClearance > 0 && Vector3::Distance(pos[i], pos[0]) < headClearance)
            depth = std::max(depth, v.Depth(pos[0]) + 1e-3f);
        q.BeginItem(depth - depthBias, nullptr);
        q.AddPolygon(poly, 4);
        q.EndItem();
    }
}
