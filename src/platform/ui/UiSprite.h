#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

// Insets of a picture that stay unscaled when it is drawn nine-sliced (picture pixels).
struct UiBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// A picture for the UI, kept in memory as pixels; each drawer uploads it to its renderer once.
class UiSprite {
public:
    // Takes ownership of the surface (converted to RGBA32).
    static std::shared_ptr<UiSprite> FromSurface(SDL_Surface* surface, UiBorder border = {},
                                                 float pixelsPerUnit = 1);

    ~UiSprite();
    UiSprite(const UiSprite&) = delete;
    UiSprite& operator=(const UiSprite&) = delete;

    SDL_Surface* surface() const { return surface_; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    std::uint64_t id() const { return id_; }

    UiBorder border;
    // Picture pixels per canvas unit: borders of a sprite made at twice the size stay as wide.
    float pixelsPerUnit = 1;

private:
    UiSprite() = default;
    SDL_Surface* surface_ = nullptr;
    std::uint64_t id_ = 0;
};
