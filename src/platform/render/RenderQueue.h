#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/RenderBlend.h"
#include "platform/render/RenderView.h"
#include "platform/core/Vector3.h"

class Picture;
class SoftwareRaster;
struct FrameSignature;

// One frame's triangles, gathered from every renderer and drawn back to front. Each item (a box,
// a sphere, a sprite, one particle ...) is sorted as a whole by its depth; items of one kind of
// texture and blending that end up next to each other are drawn in one call. The buffers keep
// their capacity from frame to frame, so a steady scene allocates nothing.
class RenderQueue {
public:
    using Blend = RenderBlend;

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
    // A screen rectangle filled with a picture's uv part (or a plain colour without picture),
    // drawn as a copy rather than triangles: much cheaper in the software renderer.
    void AddRect(float x0, float y0, float x1, float y1, const Picture* picture, float u0, float v0, float u1, float v1,
                 const Color& c, Blend blend);

    // Sorts and draws every item; returns the number of draw calls.
    int Submit(SDL_Renderer* r);
    // Draws the items in the order they were added (screen layers).
    int SubmitInOrder(SDL_Renderer* r);
    // The same, drawn by our own rasterizer straight into a software frame.
    int Submit(SoftwareRaster& r);
    int SubmitInOrder(SoftwareRaster& r);

    // Software renderer support: a queue of screen rectangles only can be composed on the CPU into
    // one picture (scale: its size relative to the screen), redone only when the signature changes.
    bool OnlyRects() const;
    std::uint64_t RectSignature() const;
    void ComposeRects(Picture& out, const Color& clear, float scale) const;
    // The finest scale (picture pixels per screen pixel) of the queue's rectangles' pictures.
    float RectSourceScale() const;

    // Mixes everything the queue would draw (its items in the order given, their pictures by id
    // and version) into the signature.
    void Sign(FrameSignature& sig) const;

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
        int rect = -1;  // index into rects_ for a screen rectangle
    };
    struct Rect {
        SDL_FRect dst;
        float u0, v0, u1, v1;
        SDL_Color color;
    };
    void Order(bool sorted);
    int Draw(SDL_Renderer* r, bool sorted);
    int Draw(SoftwareRaster& r, bool sorted);
    void DrawRect(SDL_Renderer* r, const Rect& rc, const Picture* picture, SDL_BlendMode mode);
    void EmitVertex(const Vertex& v);

    RenderView view_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Item> items_;
    std::vector<Rect> rects_;
    std::vector<std::uint32_t> order_;
    std::vector<int> batch_;
    Item* open_ = nullptr;
    // ComposeRects: rectangles' pictures resampled to the composed size, the last few kept.
    struct Resample {
        std::uint64_t key = 0, used = 0;
        std::vector<std::uint8_t> pixels;
    };
    const std::uint8_t* Resampled(const Item& it, const Rect& r, float x0, float y0, float x1, float y1, int px0,
                                  int py0, int px1, int py1) const;
    mutable std::vector<int> colIndex_, colWeight_;
    mutable Resample resampled_[6];
    mutable std::uint64_t resampleClock_ = 0;
};
