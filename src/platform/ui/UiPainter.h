#pragma once
#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Picture.h"
#include "platform/ui/Vector2.h"

// Anti-aliased shapes painted onto pictures (the UI's art is drawn by code). Coordinates are
// picture pixels, y down; a shape is a point-inside test, combined freely.
class UiPainter {
public:
    using Shape = std::function<bool(float x, float y)>;

    // Source-over fill of the shape, 4 x 4 samples per pixel, inside the box (whole picture when empty).
    static void Fill(Picture& pic, const Shape& shape, const Color& color, UiRect box = {});
    // Fill with a vertical gradient from top colour to bottom colour over the box.
    static void FillVertical(Picture& pic, const Shape& shape, const Color& top, const Color& bottom, UiRect box);

    static Shape Circle(float cx, float cy, float r);
    static Shape Ring(float cx, float cy, float inner, float outer);
    static Shape RoundRect(float x, float y, float w, float h, float r);
    static Shape Polygon(std::vector<Vector2> points);
    // A regular star with `points` tips.
    static Shape Star(float cx, float cy, float outer, float inner, int points);
    static Shape Union(Shape a, Shape b);
    static Shape Minus(Shape a, Shape b);
    static Shape Intersect(Shape a, Shape b);
    // The shape grown by d pixels (approximate, by sampling around each point): outlines.
    static Shape Grow(Shape s, float d);
};
