/*
 * Makes pictures from SDL surfaces, files or bytes in memory. Load and FromBytes decode to a
 * surface, have FromSurface copy it as RGBA and then free it themselves, since FromSurface frees
 * only its converted copy.
 */
#include "platform/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace {
// Incremented before use, so ids start at 1 and 0 can mean no picture, as in
// RenderQueue::RectSignature.
std::atomic<std::uint64_t> g_nextId{0};
}  // namespace

// Sides are raised to at least 1, so pixels_ is never empty.
Picture::Picture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), id_(++g_nextId),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Picture::~Picture() { RenderSystem::ForgetPicture(id_); }

// Set leaves the version alone, so a picture already drawn needs Touch afterwards.
void Picture::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Set(x, y, c);
}

std::shared_ptr<Picture> Picture::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    auto pic = std::make_shared<Picture>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface may pad its rows, while a Picture's are packed at
    // width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4, pic->data() + static_cast<std::size_t>(y) * pic->pitch());
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pic;
}

std::shared_ptr<Picture> Picture::FromBytes(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The 1 makes SDL_image close rw, even when decoding fails.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        Log::Line(std::string("Picture.FromBytes ex:") + IMG_GetError());
        return nullptr;
    }
    auto pic = FromSurface(s);
    SDL_FreeSurface(s);
    return pic;
}

std::shared_ptr<Picture> Picture::Load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Line("Picture.Load ex:" + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto pic = FromSurface(s);
    SDL_FreeSurface(s);
    return pic;
}
