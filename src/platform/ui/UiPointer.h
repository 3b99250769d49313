#pragma once
#include "platform/ui/Vector2.h"

// The pointer as the UI sees it in one frame: pixel position (y down, origin top-left) and
// whether it went down, is down, or came up this frame.
struct UiPointer {
    Vector2 position;
    bool began = false;
    bool held = false;
    bool released = false;
};

// What a pointer handler is told. Positions are canvas units of the handler's canvas.
struct UiPointerEvent {
    Vector2 position;       // now
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // since the last event
};
