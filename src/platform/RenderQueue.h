#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/RenderView.h"
#include "platform/Vector3.h"

class Picture;

// One frame's triangles, gathered from every renderer and drawn back to front. Each item (a box,
// a sphere, a sprite, one particle ...) is sorted as a whole by its depth; items of one kind of
// texture and blending that end up next to each other are drawn in one call. The buffers keep
// their capacity from frame to frame, so a steady scene allocates nothing.
class RenderQueue {
public:
    enum class Blend : std::uint8_t { Alpha, Additive };

    struct Vertex {
        Vector3 view;  // view-space position
        Color color;
        float u = 0, v = 0;
    };

    void Begin(const RenderView& view);
    const RenderView& view() const { return view_; }

    // Starts an item sorted at `depth` (larger: farther; drawn earlier). Texture may be null.
    void BeginItem(float depth, const Picture* picture, Blend blend = Blend::Alpha);
    // A convex polygon in view space (3 to 8 corners), clipped at the near plane.
    void AddPolygon(const Vertex* corners, int n);
    // Screen-space triangle list for the item (already projected), no clipping.
    void AddScreenVertex(float x, float y, const Color& c, float u = 0, float v = 0);
    void AddScreenTriangle(int a, int b, int c);  // indices relative to the item's first vertex
    void EndItem();

    // Sorts and draws every item; returns the number of draw calls.
    int Submit(SDL_Renderer* r);
    // Draws the items in the order they were added (screen layers).
    int SubmitInOrder(SDL_Renderer* r);

    std::size_t itemCount() const { return items_.size(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }

private:
    struct Item {
        float depth;
        std::uint32_t seq;
        const Picture* picture;
        Blend blend;
        int firstIndex, indexCount;
        int firstVertex;
    };
    int Draw(SDL_Renderer* r, bool sorted);
    void EmitVertex(const Vertex& v);

    RenderView view_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Item> items_;
    std::vector<std::uint32_t> order_;
    std::vector<int> batch_;
    Item* open_ = nullptr;
};
