#pragma once
#include "platform/core/Input.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

// A software-rendered screen of w x h pixels with the UI drawn and the pointer routed to it, as
// screenshot tests of screens need. False when the window could not be opened.
inline bool OpenSoftwareScreen(int w = 540, int h = 960) {
    Window::Options o;
    o.backend = Window::Backend::Software;
    o.width = w;
    o.height = h;
    if (!Window::Open(o)) return false;
    Input::Install();
    UiSystem::Install();
    Input::SetScreenSize(w, h);
    UiSystem::InstallOverlay();
    return true;
}
