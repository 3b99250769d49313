/*
 * Paints shapes into pictures with smooth edges by counting how many of a pixel's 16 samples fall
 * inside. A shape is a tree of shared nodes that answer for a point or for a box, and combined
 * shapes ask their children. FillWith works in blocks of 8 x 8 pixels: it skips those outside,
 * paints those inside without sampling, and goes down to pixels and samples only where an edge may
 * pass. A box answer must therefore be certain, since a wrong Inside or Outside spoils a whole
 * block, while Partial merely costs time.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int kSamples = 4;
constexpr int kTile = 8;  // pixels per side of the blocks classified before single pixels
constexpr float kPi = 3.14159265358979f;

using Cover = UiPainter::Cover;
using Node = UiPainter::Shape::Node;

// A pixel's 16 samples lie at least 1/8 pixel inside its box, so a box answer is never upset by
// rounding at a sample: a sure answer for the box is the answer for each of its samples.
int Hits(const UiPainter::Shape& shape, int x, int y) {
    switch (shape.Classify(static_cast<float>(x), static_cast<float>(y), x + 1.0f, y + 1.0f)) {
        case Cover::Outside: return 0;
        case Cover::Inside: return kSamples * kSamples;
        case Cover::Partial: break;
    }
    int hits = 0;
    // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis.
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
            hits += shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples) ? 1 : 0;
    return hits;
}

template <typename ColorAt>
void FillWith(Picture& pic, const UiPainter::Shape& shape, UiRect box, ColorAt colorAt) {
    if (box.w <= 0 || box.h <= 0) box = {0, 0, static_cast<float>(pic.width()), static_cast<float>(pic.height())};
    // Rounds the box outwards to whole pixels and keeps it within the picture: x from 2.3 to 7.1
    // covers pixels 2 to 7.
    int x0 = std::max(0, static_cast<int>(std::floor(box.x))), y0 = std::max(0, static_cast<int>(std::floor(box.y)));
    int x1 = std::min(pic.width(), static_cast<int>(std::ceil(box.xMax())));
    int y1 = std::min(pic.height(), static_cast<int>(std::ceil(box.yMax())));
    auto paint = [&](int x, int y, int hits) {
        if (!hits) return;
        Color c = colorAt(y + 0.5f);
        // Coverage scales the alpha: 4 hits of 16 blend the pixel at a quarter of the colour's own
        // alpha.
        c.a *= static_cast<float>(hits) / (kSamples * kSamples);
        pic.Blend(x, y, c);
    };
    for (int ty = y0; ty < y1; ty += kTile)
        for (int tx = x0; tx < x1; tx += kTile) {
            const int ex = std::min(tx + kTile, x1), ey = std::min(ty + kTile, y1);
            Cover cover = shape.Classify(static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(ex),
                                         static_cast<float>(ey));
            if (cover == Cover::Outside) continue;
            // In a Partial block Hits classifies each pixel by itself first, so most of the
            // sampling is left to pixels near an edge.
            for (int y = ty; y < ey; ++y)
                for (int x = tx; x < ex; ++x)
                    paint(x, y, cover == Cover::Inside ? kSamples * kSamples : Hits(shape, x, y));
        }
    pic.Touch();
}

float Sq(float v) { return v * v; }
// Squared distances from (cx, cy) to the nearest and the farthest point of a box.
float NearSq(float cx, float cy, float x0, float y0, float x1, float y1) {
    // Clamping the centre to the box gives the nearest point, so the result is 0 when the centre
    // lies in the box.
    return Sq(std::clamp(cx, x0, x1) - cx) + Sq(std::clamp(cy, y0, y1) - cy);
}
float FarSq(float cx, float cy, float x0, float y0, float x1, float y1) {
    // The farther side on each axis, taken together, gives the farthest corner.
    return Sq(std::max(std::fabs(x0 - cx), std::fabs(x1 - cx))) + Sq(std::max(std::fabs(y0 - cy), std::fabs(y1 - cy)));
}

struct CircleNode : Node {
    float cx, cy, r;
    CircleNode(float x, float y, float radius) : cx(x), cy(y), r(radius) {}
    bool Contains(float x, float y) const override { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }
    Cover Classify(float x0, float y0, float x1, float y1) const override {
        // For a radius of 5 around (0, 0), the box from (3, 3) to (4, 4) has squared distances 18
        // and 32; 25 lies between them, so it is Partial.
        if (NearSq(cx, cy, x0, y0, x1, y1) > r * r) return Cover::Outside;
        return FarSq(cx, cy, x0, y0, x1, y1) <= r * r ? Cover::Inside : Cover::Partial;
    }
};

struct RingNode : Node {
    float cx, cy, inner, outer;
    RingNode(float x, float y, float i, float o) : cx(x), cy(y), inner(i), outer(o) {}
    bool Contains(float x, float y) const override {
        float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    }
    Cover Classify(float x0, float y0, float x1, float y1) const override {
        float near = NearSq(cx, cy, x0, y0, x1, y1), far = FarSq(cx, cy, x0, y0, x1, y1);
        // The hole counts as outside: with an inner radius of 4, a box whose farthest point is 3
        // from the centre lies wholly in it.
        if (near > outer * outer || far < inner * inner) return Cover::Outside;
        return far <= outer * outer && near >= inner * inner ? Cover::Inside : Cover::Partial;
    }
};

struct RoundRectNode : Node {
    float rx, ry, w, h, r;
    // The radius is held to half the shorter side, so 20 x 10 with radius 8 gets 5. Otherwise the
    // clamps in Contains would have a lower bound above the upper one.
    RoundRectNode(float x, float y, float width, float height, float radius)
        : rx(x), ry(y), w(width), h(height), r(std::min({radius, width * 0.5f, height * 0.5f})) {}
    bool Contains(float x, float y) const override {
        if (x < rx || y < ry || x > rx + w || y > ry + h) return false;
        // (cx, cy) is the nearest point of the rectangle drawn in by r on all sides. Beside a
        // straight edge only one axis differs; in a corner the test becomes a quarter circle.
        float cx = std::clamp(x, rx + r, rx + w - r), cy = std::clamp(y, ry + r, ry + h - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    }
    Cover Classify(float x0, float y0, float x1, float y1) const override {
        if (x1 < rx || y1 < ry || x0 > rx + w || y0 > ry + h) return Cover::Outside;
        // Distance from the box to the rectangle the corners are rounded around.
        float gx = std::max({0.0f, rx + r - x1, x0 - (rx + w - r)});
        float gy = std::max({0.0f, ry + r - y1, y0 - (ry + h - r)});
        if (gx * gx + gy * gy > r * r) return Cover::Outside;
        // Convex: the box is inside when its corners are.
        return Contains(x0, y0) && Contains(x1, y0) && Contains(x0, y1) && Contains(x1, y1) ? Cover::Inside
                                                                                              : Cover::Partial;
    }
};

// Whether the segment a-b meets the closed box (Liang-Barsky clipping).
bool SegmentMeetsBox(const Vector2& a, const Vector2& b, float x0, float y0, float x1, float y1) {
    float t0 = 0, t1 = 1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    // t0 to t1 is the part of the segment within the sides handled so far. From (0, 5) to (10, 5)
    // against a box with x 2 to 4 and y 4 to 6, it shrinks to 0.2 to 0.4, so they meet.
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly beyond it or not limited
        // by it; dividing by p is not possible here.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

struct PolygonNode : Node {
    std::vector<Vector2> pts;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    explicit PolygonNode(std::vector<Vector2> points) : pts(std::move(points)) {
        if (pts.empty()) return;
        minX = maxX = pts[0].x;
        minY = maxY = pts[0].y;
        for (const Vector2& p : pts) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    bool Contains(float x, float y) const override {
        bool in = false;
        // With no points j wraps round, but the loop body is not entered and the polygon contains
        // nothing.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vector2 &a = pts[i], &b = pts[j];
            // Even-odd rule: each edge crossed on the way towards larger x flips the answer, so an
            // area the outline wraps twice is outside. The first test also rules out level edges,
            // which would divide by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    }
    Cover Classify(float x0, float y0, float x1, float y1) const override {
        if (pts.empty() || x1 < minX || y1 < minY || x0 > maxX || y0 > maxY) return Cover::Outside;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if (SegmentMeetsBox(pts[i], pts[j], x0, y0, x1, y1)) return Cover::Partial;
        // No edge crosses the box: all of it lies on the side its centre lies on.
        return Contains((x0 + x1) * 0.5f, (y0 + y1) * 0.5f) ? Cover::Inside : Cover::Outside;
    }
};

// Two shapes joined: either of them (a union) or both (an intersection); with `cut` the second
// is turned inside out, so "both" cuts it out of the first.
struct PairNode : Node {
    UiPainter::Shape a, b;
    bool either, cut;
    PairNode(UiPainter::Shape s, UiPainter::Shape t, bool any, bool cutOut)
        : a(std::move(s)), b(std::move(t)), either(any), cut(cutOut) {}
    bool Contains(float x, float y) const override {
        // A hit in a settles a union and a miss in a settles an intersection. Otherwise b decides,
        // inverted by cut: a point in both shapes of a Minus gives true != true, so it is out.
        if (a(x, y) == either) return either;
        return b(x, y) != cut;
    }
    Cover Classify(float x0, float y0, float x1, float y1) const override {
        // Inside for a union and outside for an intersection settle it on one side alone.
        const Cover settles = either ? Cover::Inside : Cover::Outside;
        const Cover other = either ? Cover::Outside : Cover::Inside;
        Cover ca = a.Classify(x0, y0, x1, y1);
        if (ca == settles) return settles;
        Cover cb = b.Classify(x0, y0, x1, y1);
        // Turns a sure answer for b round to match Contains; an edge stays an edge from either
        // side.
        if (cut && cb != Cover::Partial) cb = cb == Cover::Inside ? Cover::Outside : Cover::Inside;
        if (cb == settles) return settles;
        // Two Partial answers stay Partial even where the shapes together fill the box, and the
        // samples then settle it.
        return ca == other && cb == other ? other : Cover::Partial;
    }
};

struct GrowNode : Node {
    static constexpr int kDirections = 12;
    UiPainter::Shape s;
    std::array<Vector2, kDirections> offsets;
    GrowNode(UiPainter::Shape shape, float d) : s(std::move(shape)) {
        for (int i = 0; i < kDirections; ++i) {
            // The offsets lie 30 degrees apart on a circle of radius d; i = 3 with d = 2 gives
            // about (0, 2).
            float a = i * kPi / 6;
            offsets[static_cast<std::size_t>(i)] = {d * std::cos(a), d * std::sin(a)};
        }
    }
    bool Contains(float x, float y) const override {
        // Only the point itself and the 12 points at distance d are tried, none in between, so d
        // has to be small against the shape's own parts for a closed outline.
        if (s(x, y)) return true;
        for (const Vector2& o : offsets)
            if (s(x + o.x, y + o.y)) return true;
        return false;
    }
    Cover Classify(float x0, float y0, float x1, float y1) const override {
        Cover c = s.Classify(x0, y0, x1, y1);
        // One position with the whole box inside is enough for Inside, while Outside needs that
        // answer from all 13 positions.
        if (c == Cover::Inside) return Cover::Inside;
        bool outside = c == Cover::Outside;
        for (const Vector2& o : offsets) {
            Cover co = s.Classify(x0 + o.x, y0 + o.y, x1 + o.x, y1 + o.y);
            if (co == Cover::Inside) return Cover::Inside;
            outside = outside && co == Cover::Outside;
        }
        return outside ? Cover::Outside : Cover::Partial;
    }
};

template <typename T, typename... Args>
UiPainter::Shape Make(Args&&... args) {
    // Nodes are const and shared, so one shape can be part of several others without its tree
    // being copied.
    return UiPainter::Shape(std::make_shared<const T>(std::forward<Args>(args)...));
}
}  // namespace

// Partial is the one answer that holds for a node that knows nothing about boxes, such as a
// wrapped callable; its pixels are then sampled.
UiPainter::Cover UiPainter::Shape::Node::Classify(float, float, float, float) const { return Cover::Partial; }

void UiPainter::Fill(Picture& pic, const Shape& shape, const Color& color, UiRect box) {
    FillWith(pic, shape, box, [&](float) { return color; });
}

void UiPainter::FillVertical(Picture& pic, const Shape& shape, const Color& top, const Color& bottom, UiRect box) {
    // The colour is taken at the middle of a pixel row: with y 0 and height 4, row 0 gets 0.125. A
    // box without height gives the top colour everywhere.
    FillWith(pic, shape, box, [&](float y) { return Color::Lerp(top, bottom, box.h > 0 ? (y - box.y) / box.h : 0); });
}

UiPainter::Shape UiPainter::Circle(float cx, float cy, float r) { return Make<CircleNode>(cx, cy, r); }

UiPainter::Shape UiPainter::Ring(float cx, float cy, float inner, float outer) {
    return Make<RingNode>(cx, cy, inner, outer);
}

UiPainter::Shape UiPainter::RoundRect(float rx, float ry, float w, float h, float r) {
    return Make<RoundRectNode>(rx, ry, w, h, r);
}

UiPainter::Shape UiPainter::Polygon(std::vector<Vector2> pts) { return Make<PolygonNode>(std::move(pts)); }

UiPainter::Shape UiPainter::Star(float cx, float cy, float outer, float inner, int points) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the two radii from -90 degrees, which is straight up as y
        // points down; 5 tips make 10 corners, 36 degrees apart. With 0 tips the loop does not run
        // and the polygon is empty.
        float a = -kPi / 2 + i * kPi / points;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}

UiPainter::Shape UiPainter::Union(Shape a, Shape b) { return Make<PairNode>(std::move(a), std::move(b), true, false); }

// An empty Shape contains no point, so an empty b leaves a as it is and an empty a gives nothing.
UiPainter::Shape UiPainter::Minus(Shape a, Shape b) { return Make<PairNode>(std::move(a), std::move(b), false, true); }

UiPainter::Shape UiPainter::Intersect(Shape a, Shape b) {
    return Make<PairNode>(std::move(a), std::move(b), false, false);
}

// The result still contains s; for the outline alone, take s away from it with Minus.
UiPainter::Shape UiPainter::Grow(Shape s, float d) { return Make<GrowNode>(std::move(s), d); }
