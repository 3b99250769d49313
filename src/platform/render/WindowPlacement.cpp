/*
 * Carries the window's geometry from one run to the next through a handful of keys in the settings
 * store. Remember writes the keys from the live SDL window; Restore reads them back, runs them
 * through Fit together with the current display list, and applies the result. Fit works on its
 * arguments alone and calls neither SDL nor the store. The width key doubles as the sign that a
 * placement exists, so Restore and Remember both test it.
 */
#include "platform/render/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/store/SettingsStore.h"

namespace {
constexpr const char* kX = "window_x";
constexpr const char* kY = "window_y";
constexpr const char* kW = "window_width";
constexpr const char* kH = "window_height";
constexpr const char* kFull = "window_fullscreen";
constexpr const char* kDisplay = "window_display";
constexpr const char* kDisplayName = "window_display_name";
// Enough of the window must stay on its display to grab it again.
constexpr int kGrip = 64;
// Lower limit for width and height in Fit; a display smaller than this lowers the limit to its own
// size.
constexpr int kSmallest = 200;

std::vector<WindowPlacement::Display> Displays() {
    std::vector<WindowPlacement::Display> out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        // The full bounds are asked for only when the usable ones fail, and a display that yields
        // neither is left out.
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        const char* name = SDL_GetDisplayName(i);
        out.push_back({name ? name : "", {r.x, r.y, r.w, r.h}});
    }
    return out;
}
}  // namespace

WindowPlacement::Placement WindowPlacement::Fit(const Placement& stored, const std::vector<Display>& displays) {
    Placement p = stored;
    if (displays.empty()) return p;
    int index = -1;
    // The loop does not stop at a match, so of two displays with the same name the later one is
    // taken.
    if (!stored.displayName.empty())
        for (std::size_t i = 0; i < displays.size(); ++i)
            if (displays[i].name == stored.displayName) index = static_cast<int>(i);
    // The index counts only when no name was stored: a stored name that matches nothing means that
    // display is gone, even if another one now has its index.
    if (index < 0 && stored.display >= 0 && stored.display < static_cast<int>(displays.size()) &&
        stored.displayName.empty())
        index = stored.display;
    bool moved = index < 0;
    if (index < 0) index = 0;
    const Rect& d = displays[static_cast<std::size_t>(index)].usable;
    p.display = index;
    p.displayName = displays[static_cast<std::size_t>(index)].name;
    Rect& w = p.window;
    // The inner min keeps the lower limit from passing the upper one, which std::clamp requires.
    // On a display 1920 wide, a stored 2500 becomes 1920 and a stored 100 becomes 200; on one 150
    // wide the result is 150.
    w.w = std::clamp(w.w, std::min(kSmallest, d.w), d.w);
    w.h = std::clamp(w.h, std::min(kSmallest, d.h), d.h);
    // Width of the overlap, negative when the window lies wholly beside the display. With a
    // display from 0 to 1920 and a window 800 wide at x 1880, it is 1920 - 1880 = 40, less than
    // kGrip, so the window is centred at x 560.
    int visibleW = std::min(w.x + w.w, d.x + d.w) - std::max(w.x, d.x);
    bool titleShows = w.y >= d.y && w.y < d.y + d.h - kGrip / 2;
    if (moved || visibleW < std::min(kGrip, w.w) || !titleShows) {
        w.x = d.x + (d.w - w.w) / 2;
        w.y = d.y + (d.h - w.h) / 2;
    }
    return p;
}

bool WindowPlacement::Restore() {
    SDL_Window* win = Window::sdlWindow();
    if (!win || Window::backend() != Window::Backend::Accelerated || !SettingsStore::HasKey(kW)) return false;
    Placement stored;
    stored.window = {SettingsStore::GetInt(kX), SettingsStore::GetInt(kY), SettingsStore::GetInt(kW),
                     SettingsStore::GetInt(kH)};
    stored.fullscreen = SettingsStore::GetInt(kFull) != 0;
    stored.display = SettingsStore::GetInt(kDisplay);
    stored.displayName = SettingsStore::GetString(kDisplayName);
    // Tested before Fit, which would otherwise clamp a zero or negative size up to a usable one.
    if (stored.window.w <= 0 || stored.window.h <= 0) return false;
    Placement p = Fit(stored, Displays());
    SDL_SetWindowSize(win, p.window.w, p.window.h);
    SDL_SetWindowPosition(win, p.window.x, p.window.y);
    // Switched on last, once the windowed size and position are set.
    if (p.fullscreen) Window::SetFullscreen(true);
    Log::Line("WindowPlacement.Restore " + std::to_string(p.window.w) + "x" + std::to_string(p.window.h) + " at " +
              std::to_string(p.window.x) + "," + std::to_string(p.window.y) + " display " +
              std::to_string(p.display) + (p.fullscreen ? " full screen" : ""));
    return true;
}

void WindowPlacement::Remember() {
    SDL_Window* win = Window::sdlWindow();
    if (!win || Window::backend() != Window::Backend::Accelerated || !SettingsStore::IsOpen()) return;
    bool full = Window::fullscreen();
    // Full screen keeps the windowed geometry it came from, so leaving it restores that.
    if (!full || !SettingsStore::HasKey(kW)) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(win, &x, &y);
        SDL_GetWindowSize(win, &w, &h);
        // A first save made while full screen has only the full screen size to go by, so it is
        // capped: 1920 by 1080 is stored as 540 by 960.
        if (full) {
            w = std::min(w, 540);
            h = std::min(h, 960);
        }
        SettingsStore::SetInt(kX, x);
        SettingsStore::SetInt(kY, y);
        SettingsStore::SetInt(kW, w);
        SettingsStore::SetInt(kH, h);
    }
    int display = SDL_GetWindowDisplayIndex(win);
    const char* name = display >= 0 ? SDL_GetDisplayName(display) : nullptr;
    SettingsStore::SetInt(kFull, full ? 1 : 0);
    // A failed lookup gives a negative index, which is stored as 0.
    SettingsStore::SetInt(kDisplay, std::max(0, display));
    SettingsStore::SetString(kDisplayName, name ? name : "");
}
