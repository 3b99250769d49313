#pragma once
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/render/Gradient.h"
#include "platform/render/Picture.h"

// Pictures made by code at start-up: backgrounds, glows, sprites. All are deterministic (noise
// takes its own seed, not the game's generator).
class TextureGenerator {
public:
    // Colours of the gradient laid along a direction: 0° top to bottom, 90° left to right.
    static PicturePtr LinearGradient(int w, int h, const Gradient& g, float angleDegrees = 0);
    // Gradient from the centre (0) to the corners (1).
    static PicturePtr RadialGradient(int w, int h, const Gradient& g);
    // White disc whose alpha falls from 1 at the centre to 0 at the rim; hardness 0..1 keeps the
    // inner part opaque.
    static PicturePtr SoftCircle(int size, float hardness = 0);
    // Smooth value noise between two colours; `cells` is the feature size in pixels.
    static PicturePtr Noise(int w, int h, float cells, std::uint32_t seed, const Color& a, const Color& b,
                            int octaves = 3);
    // A filled rounded rectangle with anti-aliased edges and an optional border.
    static PicturePtr RoundedRect(int w, int h, float radius, const Color& fill, float border = 0,
                                  const Color& borderColor = {1, 1, 1, 1});

    // Drawing onto an existing picture (source-over).
    static void DrawSoftCircle(Picture& dst, float cx, float cy, float radius, const Color& c, float hardness = 0);
    // Lays src over dst, stretched to dst's size, with the given opacity.
    static void Overlay(Picture& dst, const Picture& src, float opacity);
};
