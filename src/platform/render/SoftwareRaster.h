#pragma once
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBlend.h"

class Picture;

// Draws triangles and rectangles straight into a 32-bit frame (XRGB or ARGB, the software
// renderer's own surface). SDL's software renderer draws every blended or tinted triangle through
// a temporary surface the size of its bounding box and samples textures by the nearest texel;
// here each covered pixel is shaded once, textures are sampled bilinearly, and spans of one
// colour are plain fills.
class SoftwareRaster {
public:
    // A tint's blend terms for each alpha (0..255) of a white picture, so a pixel of a white
    // picture's row is a lookup and its blend (the same arithmetic as blending it directly).
    struct MaskTerms {
        SDL_Color mod{0, 0, 0, 0};
        RenderBlend blend = RenderBlend::Opaque;
        bool valid = false;
        int minAlpha = 0;  // texel alphas below it tint to nothing
        // Alpha: (R << 16 | B) * a, G * a, 255 - a; Additive: the addends.
        std::uint32_t rb[256], g[256], ia[256];
    };

    SoftwareRaster() = default;
    SoftwareRaster(std::uint32_t* pixels, int pitchPixels, int width, int height);
    // Draws into another frame from now on (the scratch buffers are kept).
    void Retarget(std::uint32_t* pixels, int pitchPixels, int width, int height);

    // Frame formats this writes (one 32-bit word per pixel, blue in the low byte).
    static bool Supports(Uint32 sdlFormat);

    int width() const { return width_; }
    int height() const { return height_; }

    void Clear(SDL_Color c);
    // Triangle list over `vertices` (screen positions, colours, 0..1 texture coordinates).
    void DrawTriangles(const SDL_Vertex* vertices, const int* indices, int indexCount, const Picture* texture,
                       RenderBlend blend);
    // A screen rectangle filled with the picture's uv part tinted by `mod`, or with `mod` alone.
    void DrawRect(const SDL_FRect& dst, const Picture* texture, float u0, float v0, float u1, float v1, SDL_Color mod,
                  RenderBlend blend);
    // The whole frame from a picture stretched over it, opaque (a composed background).
    void Stretch(const Picture& src);
    // The whole frame copied from / to a buffer of width × height words.
    void CopyFrom(const std::uint32_t* frame);
    void CopyTo(std::uint32_t* frame) const;

private:
    struct Setup;
    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const Picture* texture,
                  RenderBlend blend);
    // Fills texRB_/texGA_ (or texA_, the alpha alone) with the texture's two rows at 16.16 row
    // `fv` mixed, columns first.. on.
    void MixTexelRow(const Picture& texture, int fv, int first, int used, bool alphaOnly);
    // True when every visible texel is white: only its alpha needs sampling.
    bool WhiteMask(const Picture& p);
    std::uint32_t* Row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_; }

    std::uint32_t* pixels_ = nullptr;
    int pitch_ = 0, width_ = 0, height_ = 0;
    std::vector<std::uint32_t> rowA_, rowB_;  // Stretch: source rows widened to the frame
    std::vector<int> colIndex_, colWeight_;
    std::vector<std::uint32_t> texRB_, texGA_;  // DrawRect: a texture row mixed vertically
    std::vector<std::uint8_t> texA_;            // ... a white one's alpha
    MaskTerms terms_;
    struct Mask {
        std::uint32_t version;
        bool white;
    };
    std::unordered_map<std::uint64_t, Mask> masks_;
};
