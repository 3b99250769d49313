#pragma once
#include <string>
#include <vector>

// The window comes back where the player left it: size, position, full screen and the display
// it was on are kept in the settings store at quit and restored at the next start, checked
// against the displays that exist then.
class WindowPlacement {
public:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Placement {
        Rect window;  // windowed geometry (kept while full screen)
        bool fullscreen = false;
        int display = 0;
        std::string displayName;
    };
    struct Display {
        std::string name;
        Rect usable;  // the desktop area without panels
    };

    // Where a stored placement goes on the displays there are now: its own display when it is
    // still there (by name, else by index), else the first; sized to fit that display and moved
    // onto it when less than a good grip of its title bar would show.
    static Placement Fit(const Placement& stored, const std::vector<Display>& displays);

    // Applies the stored placement to the open window (a real window only); false when none is
    // stored.
    static bool Restore();
    // Stores the open window's placement.
    static void Remember();
};
