/*
 * Reads the renderer's pixels back into an RGBA picture and encodes it as PNG in memory before any
 * file is written. Capture and Save draw a frame first, while ReadCurrent and SaveCurrent take
 * what is already there. Those two must run before the frame is presented, because SDL does not
 * keep the back buffer's contents afterwards.
 */
#include "platform/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/SdlPtr.h"
#include "platform/render/Window.h"

namespace {
// SDL_RWops that appends to a string, so the PNG is built in memory and written whole.
Sint64 GrowSize(SDL_RWops* ctx) { return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size()); }
// Reports failure, as bytes can only be appended: the encoder has to write front to back.
Sint64 GrowSeek(SDL_RWops*, Sint64, int) { return -1; }
size_t GrowRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t GrowWrite(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
    static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(ptr), size * num);
    // SDL2 expects the number of objects here, not bytes; fewer than asked would signal a failed
    // write.
    return num;
}
// Frees only the stream object; the string belongs to WritePng and is still needed after closing.
int GrowClose(SDL_RWops* ctx) {
    SDL_FreeRW(ctx);
    return 0;
}
}  // namespace

PicturePtr Screenshot::ReadCurrent() {
    SDL_Renderer* r = Window::renderer();
    if (!r) return nullptr;
    auto pic = std::make_shared<Picture>(Window::width(), Window::height());
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pic->data(), pic->pitch()) != 0) {
        Log::Line(std::string("Screenshot.ReadCurrent ex:") + SDL_GetError());
        return nullptr;
    }
    // The frame is opaque; some backends leave the alpha channel undefined.
    for (int i = 3; i < pic->pitch() * pic->height(); i += 4) pic->data()[i] = 255;
    return pic;
}

PicturePtr Screenshot::Capture() {
    SDL_Renderer* r = Window::renderer();
    if (!r) {
        Log::Line("Screenshot.Capture ex:no renderer");
        return nullptr;
    }
    RenderSystem::DrawFrame(r, Window::width(), Window::height());
    return ReadCurrent();
}

bool Screenshot::WritePng(const Picture& pic, const std::string& path) {
    // The surface borrows the picture's pixels without copying, so pic must outlive it; encoding
    // only reads them.
    SdlSurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pic.data()), pic.width(),
                                                       pic.height(), 32, pic.pitch(), SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        Log::Line(std::string("Screenshot.Save ex:") + SDL_GetError());
        return false;
    }
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = GrowSize;
    rw->seek = GrowSeek;
    rw->read = GrowRead;
    rw->write = GrowWrite;
    rw->close = GrowClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    // The 1 hands rw over to SDL_image, which closes it through GrowClose, so it must not be freed
    // again here.
    if (IMG_SavePNG_RW(s.get(), rw, 1) != 0) {
        Log::Line(std::string("Screenshot.Save ex:") + IMG_GetError());
        return false;
    }
    // Reached only after encoding succeeded, so a failed encode leaves an existing file at path
    // untouched.
    if (!Files::WriteWhole(path, bytes)) return false;
    Log::Line("Screenshot.Save " + path);
    return true;
}

bool Screenshot::SaveCurrent(const std::string& path) {
    PicturePtr pic = ReadCurrent();
    if (!pic) {
        Log::Line("Screenshot.Save ex:nothing drawn for " + path);
        return false;
    }
    return WritePng(*pic, path);
}

bool Screenshot::Save(const std::string& path) {
    PicturePtr pic = Capture();
    if (!pic) {
        Log::Line("Screenshot.Save ex:no renderer for " + path);
        return false;
    }
    return WritePng(*pic, path);
}
