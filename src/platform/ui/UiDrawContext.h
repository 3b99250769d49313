#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Color.h"
#include "platform/core/SdlPtr.h"
#include "platform/render/Picture.h"
#include "platform/ui/Vector2.h"

struct FrameSignature;
class UiCanvas;
class UiSprite;
class UiText;

// Draws the canvases onto the window's renderer, over the world. Keeps one rasterised picture per
// text, made again only when the text or its style changed; textures come from the render
// system's cache (so they go with the renderer).
class UiDrawContext {
public:
    UiDrawContext() = default;
    ~UiDrawContext();
    UiDrawContext(const UiDrawContext&) = delete;
    UiDrawContext& operator=(const UiDrawContext&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    // Draws every enabled canvas, lowest sorting order first, over what is on the target of
    // w x h pixels.
    // With a signature, nothing is drawn: what would be drawn is mixed into it instead (a frame
    // whose signature did not change need not be drawn again).
    void DrawAll(SDL_Renderer* renderer, int w, int h, FrameSignature* sign = nullptr);
    void Draw(const UiCanvas& canvas);

    // Helpers for the graphics (valid during Draw).
    float pixelsPerUnit() const { return ppu_; }
    // Canvas rectangle (y up) to pixels (y down).
    SDL_FRect ToPixels(const UiRect& r) const;
    void FillRect(const UiRect& canvasRect, const Color& c);
    // Part of a sprite (picture pixels, y down) into a canvas rectangle.
    void DrawSprite(const UiSprite& sprite, const SDL_Rect& src, const UiRect& dst, const Color& c);
    SDL_Texture* TextureOf(const UiSprite& sprite);
    // A whole texture into pixels, tinted; `key` names its content for the signature.
    void CopyTexture(SDL_Texture* t, std::uint64_t key, const SDL_FRect& dst, SDL_Color tint);

    struct TextPicture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
        std::uint64_t key = 0;      // the picture's id and version, mixed
    };
    // Everything but the string a text's picture depends on.
    struct TextStyle {
        float size = 0, minSize = 0, lineSpacing = 1, ppu = 1;
        float r = 1, g = 1, b = 1;
        int wrapWidth = 0, boxWidth = 0, boxHeight = 0, align = 0;
        bool bold = false, rich = false, bestFit = false;
        bool operator==(const TextStyle&) const = default;
    };
    // The cached picture of a text when its string and style are unchanged (picture made, or
    // nothing to draw); false when it must be rasterised and stored with StoreText.
    bool CachedText(const UiText& text, const TextStyle& style, TextPicture& out);
    // Keeps the newly rasterised picture (takes the surface; null: nothing to draw).
    TextPicture StoreText(const UiText& text, const TextStyle& style, SdlSurfacePtr surface);

    // The rim of a text's cached picture (see CachedText): every pixel the letters cover when
    // shifted by `offset` pixels in sixteen directions, in the letters' colours, `pad` pixels
    // wider on each side. Made once per text and offset, drawn in one copy.
    SDL_Texture* TextRim(const UiText& text, float offset, int& pad);
    // The rim's pixels, as TextRim makes them from a text's picture (tests).
    static PicturePtr MakeRim(const Picture& letters, float offset, int& pad);

    // Texts rasterised since the context was made (benchmarks, tests).
    std::uint64_t textRasterisations() const { return rasterisations_; }

private:
    struct TextEntry {
        std::string text;
        TextStyle style;
        PicturePtr picture;
        PicturePtr rim;
        float rimOffset = 0;
        int rimPad = 0;
        std::int64_t lastFrame = 0;
    };
    void Prune();

    void SetClip(const SDL_Rect* r);

    SDL_Renderer* renderer_ = nullptr;
    FrameSignature* sign_ = nullptr;
    float ppu_ = 1;
    int screenW_ = 1, screenH_ = 1;
    std::int64_t frame_ = 0;
    std::uint64_t rasterisations_ = 0;
    std::unordered_map<const UiText*, TextEntry> texts_;
};
