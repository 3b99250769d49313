#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/SdlPtr.h"

namespace {
struct State {
    Window::Backend backend = Window::Backend::None;
    bool videoInit = false;
    bool fullscreen = false;
    // Full screen made by hand (nothing manages the windows): the window covers its display
    // without borders, and this is the windowed place it goes back to.
    bool coverDisplay = false;
    SDL_Rect windowed{};
    // Asked for before the window manager framed the new window (a restored full screen): it
    // waits, since until then an unmanaged window cannot be told from a managed one.
    bool fullscreenPending = false;
    Uint32 openedAt = 0;
    SdlWindowPtr window;
    SdlSurfacePtr surface;  // Software: the picture drawn into
    SdlRendererPtr renderer;
};
// Created on first use, so it does not depend on the initialisation order of other static objects.
State& S() {
    static State s;
    return s;
}

bool InitVideo(const char* driver) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the engine handles SIGINT/SIGTERM itself
    if (driver)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    else
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Line(std::string("Window.Open video ex:") + (driver ? driver : "default") + ": " + SDL_GetError());
        return false;
    }
    S().videoInit = true;
    Input::SetEventFilter(&Window::HandleEvent);  // Input reads the events once video is up
    return true;
}

// The flag pairs each quit with a successful init, so Close and the failure paths can call this
// whether or not video was started.
void QuitVideo() {
    if (S().videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    S().videoInit = false;
}

bool OpenWindowed(const Window::Options& o, bool offscreen) {
    State& s = S();
    if (!InitVideo(offscreen ? "offscreen" : nullptr)) return false;
    Uint32 flags = offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE);
    s.window.reset(SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                    o.height, flags));
    if (!s.window) {
        Log::Line(std::string("Window.Open window ex:") + SDL_GetError());
        QuitVideo();
        return false;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync && !offscreen ? SDL_RENDERER_PRESENTVSYNC : 0);
    s.renderer.reset(SDL_CreateRenderer(s.window.get(), -1, rflags));
    if (!s.renderer && !offscreen) {
        Log::Line(std::string("Window.Open accelerated renderer ex:") + SDL_GetError() + ", using software");
        s.renderer.reset(SDL_CreateRenderer(s.window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!s.renderer) {
        Log::Line(std::string("Window.Open renderer ex:") + SDL_GetError());
        s.window.reset();
        QuitVideo();
        return false;
    }
    s.backend = offscreen ? Window::Backend::Offscreen : Window::Backend::Accelerated;
    s.openedAt = SDL_GetTicks();
    return true;
}

// Needs no video subsystem, so it works without a display. The renderer draws into the surface
// without owning it, so the surface has to outlive it.
bool OpenSoftware(const Window::Options& o) {
    State& s = S();
    s.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s.surface) {
        Log::Line(std::string("Window.Open surface ex:") + SDL_GetError());
        return false;
    }
    s.renderer.reset(SDL_CreateSoftwareRenderer(s.surface.get()));
    if (!s.renderer) {
        Log::Line(std::string("Window.Open software renderer ex:") + SDL_GetError());
        s.surface.reset();
        return false;
    }
    s.backend = Window::Backend::Software;
    return true;
}
}  // namespace

bool Window::Open(const Options& o) {
    // Comes first so that reopening never leaves an old renderer or its textures behind; it also
    // means a failed Open ends with backend None.
    Close();
    bool ok = false;
    switch (o.backend) {
        case Backend::None:
            // Success without a renderer: IsOpen() stays false for this backend.
            return true;
        case Backend::Accelerated:
            ok = OpenWindowed(o, false);
            break;
        case Backend::Offscreen:
            // The memory surface is tried only if the offscreen window could not be made.
            ok = OpenWindowed(o, true) || OpenSoftware(o);
            break;
        case Backend::Software:
            ok = OpenSoftware(o);
            break;
    }
    if (!ok) return false;
    // A font failure is logged but does not fail Open. The TTF_WasInit test avoids a second
    // initialisation when the window is reopened.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) Log::Line(std::string("Window.Open ttf ex:") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    SDL_SetRenderDrawBlendMode(S().renderer.get(), SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(S().renderer.get(), &info);
    Log::Line(std::string("Window.Open ") + BackendName(S().backend) + " " + info.name + " " +
              std::to_string(width()) + "x" + std::to_string(height()));
    return true;
}

void Window::Close() {
    State& s = S();
    RenderSystem::ClearTextures();  // textures die with their renderer, so they go first
    s.renderer.reset();
    s.surface.reset();
    s.window.reset();
    QuitVideo();
    s.backend = Backend::None;
    s.fullscreen = false;
    s.coverDisplay = false;
    s.fullscreenPending = false;
}

bool Window::IsOpen() { return S().renderer != nullptr; }
Window::Backend Window::backend() { return S().backend; }

const char* Window::BackendName(Backend b) {
    switch (b) {
        case Backend::None: return "none";
        case Backend::Software: return "software";
        case Backend::Offscreen: return "offscreen";
        case Backend::Accelerated: return "accelerated";
    }
    return "none";
}

// Matches the exact, case-sensitive names from BackendName, so the two can't drift apart. On no
// match, out is left unchanged.
bool Window::ParseBackend(const std::string& name, Backend& out) {
    for (Backend b : {Backend::None, Backend::Software, Backend::Offscreen, Backend::Accelerated})
        if (name == BackendName(b)) {
            out = b;
            return true;
        }
    return false;
}

SDL_Renderer* Window::renderer() { return S().renderer.get(); }
SDL_Window* Window::sdlWindow() { return S().window.get(); }

// Returns null unless pixels can be written directly: first the memory surface, then a window
// whose renderer reports the software flag. SDL owns the window's surface and invalidates it on a
// resize, so fetch it anew rather than keeping the pointer.
SDL_Surface* Window::softwareFrame() {
    State& s = S();
    if (!s.renderer) return nullptr;
    if (s.surface) return s.surface.get();
    SDL_RendererInfo info{};
    if (!s.window || SDL_GetRendererInfo(s.renderer.get(), &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return nullptr;
    // SDL's software renderer for a window draws into the window's own surface.
    return SDL_GetWindowSurface(s.window.get());
}

// Asks the renderer on every call, so a resize shows at once; 0 without a renderer, as for
// height().
int Window::width() {
    int w = 0, h = 0;
    if (S().renderer) SDL_GetRendererOutputSize(S().renderer.get(), &w, &h);
    return w;
}
int Window::height() {
    int w = 0, h = 0;
    if (S().renderer) SDL_GetRendererOutputSize(S().renderer.get(), &w, &h);
    return h;
}

int Window::RefreshRate() {
    SDL_DisplayMode mode{};
    if (S().window) {
        int index = SDL_GetWindowDisplayIndex(S().window.get());
        // SDL reports a refresh rate of 0 when the display doesn't state one, which also ends in
        // the 60 below.
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
    }
    return 60;
}

namespace {
constexpr Uint32 kSettleMs = 600;  // a new window is framed by then

// A window manager draws our window's frame; with none (a bare X server) a full-screen request
// is not honoured: the window stays as it was while SDL reports the display's size, so the
// layout took the screen's size and drew a strip of it. Unknown (no frame information) counts as
// managed.
bool WindowIsManaged(SDL_Window* w) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) return true;
    // A window without a frame of its own tells nothing.
    return top || left || bottom || right || (SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS);
}
}  // namespace

void Window::SetFullscreen(bool on) {
    State& s = S();
    SDL_Window* w = s.window.get();
    if (!w || s.backend != Backend::Accelerated) return;
    s.fullscreenPending = false;
    if (on == s.fullscreen) return;
    if (on && SDL_GetTicks() - s.openedAt < kSettleMs) {
        s.fullscreenPending = true;
        return;
    }
    if (on && !WindowIsManaged(w)) {
        // By hand: the real window is moved and sized, so the drawable follows it.
        SDL_GetWindowPosition(w, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(w, &s.windowed.w, &s.windowed.h);
        SDL_Rect d{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &d) != 0) {
            Log::Line(std::string("Window.SetFullscreen ex:") + SDL_GetError());
            return;
        }
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, d.x, d.y);
        SDL_SetWindowSize(w, d.w, d.h);
        s.coverDisplay = true;
        s.fullscreen = true;
        Log::Line("Window.SetFullscreen on (covering the display, no window manager) " + std::to_string(d.w) + "x" +
                  std::to_string(d.h));
        return;
    }
    if (!on && s.coverDisplay) {
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, s.windowed.w, s.windowed.h);
        SDL_SetWindowPosition(w, s.windowed.x, s.windowed.y);
        s.coverDisplay = false;
        s.fullscreen = false;
        Log::Line("Window.SetFullscreen off " + std::to_string(s.windowed.w) + "x" + std::to_string(s.windowed.h));
        return;
    }
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        s.fullscreen = on;
        Log::Line(std::string("Window.SetFullscreen ") + (on ? "on" : "off"));
    } else {
        Log::Line(std::string("Window.SetFullscreen ex:") + SDL_GetError());
    }
}
bool Window::fullscreen() { return S().fullscreen || S().fullscreenPending; }

void Window::Present() {
    State& s = S();
    if (s.fullscreenPending && SDL_GetTicks() - s.openedAt >= kSettleMs) SetFullscreen(true);
    if (s.renderer) SDL_RenderPresent(s.renderer.get());
}

bool Window::HandleEvent(const SDL_Event& e) {
    // The window's contents may be gone: an unchanged frame is drawn again all the same.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED))
        RenderSystem::Invalidate();
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) SetFullscreen(!fullscreen());
        return true;
    }
    return false;
}
