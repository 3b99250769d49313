#pragma once
#include <array>

#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"
#include "platform/core/Vector3.h"

// A ribbon behind a moving object: the positions of the last `time` seconds, facing the camera,
// narrowing from startWidth to endWidth and coloured by `color` from head (0) to tail (1).
class TrailRenderer : public Renderer {
public:
    float time = 0.4f;
    float startWidth = 0.5f, endWidth = 0;
    float minVertexDistance = 0.1f;
    Gradient color = Gradient::TwoColors({1, 1, 1, 1}, {1, 1, 1, 0});
    bool emitting = true;
    // The part of the ribbon within this distance of the head is drawn behind the object itself
    // (a ball), so it never lies across the object's face; 0: sorted by its own depth.
    float headClearance = 0;

    void Clear() { count_ = 0; }
    int pointCount() const { return count_; }

    void LateUpdate() override;
    void Collect(RenderQueue& queue, const RenderContext& ctx) override;

    static constexpr int kMaxPoints = 96;

private:
    struct Point {
        Vector3 position;
        double time;
    };
    const Point& At(int i) const { return points_[(head_ - i + kMaxPoints) % kMaxPoints]; }  // 0: newest
    std::array<Point, kMaxPoints> points_{};
    int head_ = 0, count_ = 0;
};
