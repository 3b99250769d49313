#pragma once
#include <vector>

#include "platform/scene/Component.h"

class RenderQueue;
struct RenderContext;

// Base of everything drawn. The render system asks each active, enabled renderer to add its
// triangles to the queue of its pass once per drawn frame.
class Renderer : public Component {
public:
    enum class Pass { Background, World, Overlay };

    explicit Renderer(Pass pass = Pass::World);
    ~Renderer() override;

    Pass pass() const { return pass_; }
    // Multiplies the renderer's colour alpha (animators, fades).
    float alpha = 1;
    // World pass: moves the renderer this far towards the camera when sorting (a picture lying
    // on a tile top uses a small bias so it is drawn after its tile).
    float depthBias = 0;
    // Screen passes: drawn in increasing order (ties: creation order).
    int sortingOrder = 0;

    virtual void Collect(RenderQueue& queue, const RenderContext& ctx) = 0;

    static const std::vector<Renderer*>& All();

private:
    Pass pass_;
};
