#pragma once

#include <string>

// SDL stays inside the engine layer.
struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

// The game's window and its drawing backend.
//
// Backends, chosen by Open():
//   Accelerated  a real window, SDL's accelerated renderer with vsync (software renderer in the
//                window when no accelerated one can be made)
//   Offscreen    headless: SDL's "offscreen" video driver with its GL renderer (Mesa), no display
//   Software     headless: SDL's software renderer drawing into a memory surface; the fallback
//                when the offscreen driver or GL is missing
//   None         pure simulation: nothing is drawn, no SDL video at all
//
// Events: the Input pump reads SDL's events and passes each to HandleEvent() first, which takes
// the window's own (F11: full screen); closing the window arrives as SDL_QUIT (Input quits).
class Window {
public:
    enum class Backend { None, Software, Offscreen, Accelerated };

    struct Options {
        Backend backend = Backend::Accelerated;
        int width = 540, height = 960;
        std::string title = "beatbounce";
        bool vsync = true;
    };

    // Opens the window (or surface) with the backend asked for, falling back as described above.
    // False with a log line when nothing could be opened (the game then runs without drawing).
    static bool Open(const Options& options);
    static void Close();
    static bool IsOpen();

    static Backend backend();
    static const char* BackendName(Backend b);
    // Parses "accelerated", "offscreen", "software", "none".
    static bool ParseBackend(const std::string& name, Backend& out);

    static SDL_Renderer* renderer();
    static SDL_Window* sdlWindow();  // null for Software and None
    // The surface a software renderer draws into (the memory surface, or the window's surface when
    // the window fell back to software); null for GL renderers and None.
    static SDL_Surface* softwareFrame();
    // Size of the picture drawn, in pixels (follows resizes).
    static int width();
    static int height();
    // Refresh rate of the window's display; 60 when unknown.
    static int RefreshRate();

    static void SetFullscreen(bool on);
    static bool fullscreen();

    // Shows the frame drawn (no-op for the memory surface).
    static void Present();

    // True when the event was the window's own and nobody else should see it.
    static bool HandleEvent(const SDL_Event& e);
};
