#pragma once
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Picture.h"
#include "platform/ui/Vector2.h"

// Anti-aliased shapes painted onto pictures (the UI's art is drawn by code). Coordinates are
// picture pixels, y down; a shape is a point-inside test, combined freely.
class UiPainter {
public:
    // Whether a whole box lies inside a shape, outside it, or across its edge.
    enum class Cover { Outside, Inside, Partial };

    // A point-inside test that can also answer for a whole box, so painting samples only the
    // pixels on an edge. Any callable bool(float x, float y) is a shape (always sampled).
    class Shape {
    public:
        struct Node {
            virtual ~Node() = default;
            virtual bool Contains(float x, float y) const = 0;
            // Only sure answers: Inside when every point of the box is inside, Outside when none is.
            virtual Cover Classify(float x0, float y0, float x1, float y1) const;
        };

        Shape() = default;
        explicit Shape(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
        template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Shape> &&
                                                          std::is_invocable_r_v<bool, F&, float, float>>>
        Shape(F f) : node_(std::make_shared<Callable<std::decay_t<F>>>(std::move(f))) {}

        bool operator()(float x, float y) const { return node_ && node_->Contains(x, y); }
        Cover Classify(float x0, float y0, float x1, float y1) const {
            return node_ ? node_->Classify(x0, y0, x1, y1) : Cover::Outside;
        }

    private:
        template <typename F>
        struct Callable : Node {
            explicit Callable(F fn) : f(std::move(fn)) {}
            bool Contains(float x, float y) const override { return f(x, y); }
            F f;
        };
        std::shared_ptr<const Node> node_;
    };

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
