#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSamples = 4;
constexpr float kPi = 3.14159265358979f;

template <typename ColorAt>
void FillWith(Picture& pic, const UiPainter::Shape& shape, UiRect box, ColorAt colorAt) {
    if (box.w <= 0 || box.h <= 0) box = {0, 0, static_cast<float>(pic.width()), static_cast<float>(pic.height())};
    int x0 = std::max(0, static_cast<int>(std::floor(box.x))), y0 = std::max(0, static_cast<int>(std::floor(box.y)));
    int x1 = std::min(pic.width(), static_cast<int>(std::ceil(box.xMax())));
    int y1 = std::min(pic.height(), static_cast<int>(std::ceil(box.yMax())));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples) ? 1 : 0;
            if (!hits) continue;
            Color c = colorAt(y + 0.5f);
            c.a *= static_cast<float>(hits) / (kSamples * kSamples);
            pic.Blend(x, y, c);
        }
    pic.Touch();
}
}  // namespace

void UiPainter::Fill(Picture& pic, const Shape& shape, const Color& color, UiRect box) {
    FillWith(pic, shape, box, [&](float) { return color; });
}

void UiPainter::FillVertical(Picture& pic, const Shape& shape, const Color& top, const Color& bottom, UiRect box) {
    FillWith(pic, shape, box, [&](float y) { return Color::Lerp(top, bottom, box.h > 0 ? (y - box.y) / box.h : 0); });
}

UiPainter::Shape UiPainter::Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

UiPainter::Shape UiPainter::Ring(float cx, float cy, float inner, float outer) {
    return [=](float x, float y) {
        float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

UiPainter::Shape UiPainter::RoundRect(float rx, float ry, float w, float h, float r) {
    r = std::min({r, w * 0.5f, h * 0.5f});
    return [=](float x, float y) {
        if (x < rx || y < ry || x > rx + w || y > ry + h) return false;
        float cx = std::clamp(x, rx + r, rx + w - r), cy = std::clamp(y, ry + r, ry + h - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

UiPainter::Shape UiPainter::Polygon(std::vector<Vector2> pts) {
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vector2 &a = pts[i], &b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
}

UiPainter::Shape UiPainter::Star(float cx, float cy, float outer, float inner, int points) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float a = -kPi / 2 + i * kPi / points;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}

UiPainter::Shape UiPainter::Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}

UiPainter::Shape UiPainter::Minus(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

UiPainter::Shape UiPainter::Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && b(x, y); };
}

UiPainter::Shape UiPainter::Grow(Shape s, float d) {
    return [s = std::move(s), d](float x, float y) {
        if (s(x, y)) return true;
        for (int i = 0; i < 12; ++i) {
            float a = i * kPi / 6;
            if (s(x + d * std::cos(a), y + d * std::sin(a))) return true;
        }
        return false;
    };
}
