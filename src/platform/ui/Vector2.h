/*
 * Value types for UI geometry: a two-component vector and a rectangle kept as its minimum corner
 * plus its size. The rectangle derives its far edges from that pair on demand, so moving x or y
 * shifts it without changing its size.
 */
#pragma once
#include <cmath>

// A point or size in the UI's plane (canvas units, y up).
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Component-wise product.
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: from 0 to 10, t = 1.5 gives 15.
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
};

// An axis-aligned rectangle: minimum corner and size.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr float xMax() const { return x + w; }
    constexpr float yMax() const { return y + h; }
    constexpr Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // All four edges count as inside, so a point on the border shared by two adjoining rectangles
    // is in both.
    constexpr bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    UiRect Intersect(const UiRect& o) const {
        // Where the rectangles do not overlap, the size is held at 0 instead of going negative: x
        // ranges 0..10 and 20..30 give x0 = 20, x1 = 10 and w = 0.
        float x0 = std::fmax(x, o.x), y0 = std::fmax(y, o.y);
        float x1 = std::fmin(xMax(), o.xMax()), y1 = std::fmin(yMax(), o.yMax());
        return {x0, y0, std::fmax(0.0f, x1 - x0), std::fmax(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const UiRect&) const = default;
};
