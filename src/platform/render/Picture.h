#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"

struct SDL_Surface;

// A picture in memory (8-bit RGBA, rows top to bottom). The renderer uploads it to a texture the
// first time it is drawn and again after Touch(); a picture without a renderer is just pixels, so
// pictures can be made and tested headless.
class Picture {
public:
    Picture(int width, int height);  // transparent black
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }
    // Changes whenever the pixels change (the renderer re-uploads).
    std::uint32_t version() const { return version_; }
    void Touch() { ++version_; }

    // Pixel access is inline: the art is painted through it, pixel by pixel.
    Color Get(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        return Color::FromRGBA8(p[0], p[1], p[2], p[3]);
    }
    void Set(int x, int y, const Color& c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        p[3] = ToByte(c.a);
    }
    // Source-over blend of c onto the pixel.
    void Blend(int x, int y, const Color& c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        Color d = Get(x, y);
        float a = std::clamp(c.a, 0.0f, 1.0f);
        float outA = a + d.a * (1 - a);
        if (outA <= 0) {
            Set(x, y, {0, 0, 0, 0});
            return;
        }
        auto mix = [&](float s, float dd) { return (s * a + dd * d.a * (1 - a)) / outA; };
        Set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
    }
    void Fill(const Color& c);
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    int pitch() const { return width_ * 4; }

    // Copies any SDL surface (converted to RGBA); nullptr when the surface is null.
    static std::shared_ptr<Picture> FromSurface(SDL_Surface* surface);
    // Loads a PNG (or any format SDL_image reads); nullptr with a log line when it cannot.
    static std::shared_ptr<Picture> Load(const std::string& path);
    // Decodes a PNG (or any format SDL_image reads) held in memory; nullptr with a log line.
    static std::shared_ptr<Picture> FromBytes(const std::uint8_t* bytes, std::size_t size);

private:
    static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

    int width_, height_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
    std::vector<std::uint8_t> pixels_;
};
using PicturePtr = std::shared_ptr<Picture>;
