#include "platform/render/Window.h"

#include <SDL.h>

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
    SdlWindowPtr window;
    SdlSurfacePtr surface;  // Software: the picture drawn into
    SdlRendererPtr renderer;
};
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
    return true;
}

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
    Close();
    bool ok = false;
    switch (o.backend) {
        case Backend::None:
            return true;
        case Backend::Accelerated:
            ok = OpenWindowed(o, false);
            break;
        case Backend::Offscreen:
            ok = OpenWindowed(o, true) || OpenSoftware(o);
            break;
        case Backend::Software:
            ok = OpenSoftware(o);
            break;
    }
    if (!ok) return false;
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
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
    }
    return 60;
}

void Window::SetFullscreen(bool on) {
    if (!S().window || S().backend != Backend::Accelerated) return;
    if (SDL_SetWindowFullscreen(S().window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        S().fullscreen = on;
        Log::Line(std::string("Window.SetFullscreen ") + (on ? "on" : "off"));
    } else {
        Log::Line(std::string("Window.SetFullscreen ex:") + SDL_GetError());
    }
}
bool Window::fullscreen() { return S().fullscreen; }

void Window::Present() {
    if (S().renderer) SDL_RenderPresent(S().renderer.get());
}

bool Window::HandleEvent(const SDL_Event& e) {
    // The window's contents may be gone: an unchanged frame is drawn again all the same.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED))
        RenderSystem::Invalidate();
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) SetFullscreen(!S().fullscreen);
        return true;
    }
    return false;
}
