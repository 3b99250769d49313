#pragma once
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

    Color Get(int x, int y) const;
    void Set(int x, int y, const Color& c);
    // Source-over blend of c onto the pixel.
    void Blend(int x, int y, const Color& c);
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
    int width_, height_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
    std::vector<std::uint8_t> pixels_;
};
using PicturePtr = std::shared_ptr<Picture>;
