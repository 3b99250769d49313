#include "platform/ui/UiSprite.h"

namespace {
std::uint64_t g_nextSprite = 0;
}

std::shared_ptr<UiSprite> UiSprite::FromSurface(SDL_Surface* surface, UiBorder border, float pixelsPerUnit) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    std::shared_ptr<UiSprite> s(new UiSprite());
    s->surface_ = rgba;
    s->border = border;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    s->id_ = ++g_nextSprite;
    return s;
}

UiSprite::~UiSprite() {
    if (surface_) SDL_FreeSurface(surface_);
}
