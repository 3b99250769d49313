/*
 * Picks X11 key and button presses out of SDL's window-system events and reads their server time;
 * Enable must come first, as SDL leaves these events off by default.
 */
#include "platform/core/XPressStamp.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace XPressStamp {
Kind Of(const SDL_Event& e, std::uint32_t& stamp) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // The type is tested first because SDL_Event is a union; stamp stays untouched on Nothing.
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return Kind::Nothing;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == KeyPress) {
        stamp = static_cast<std::uint32_t>(x.xkey.time);
        return Kind::Key;
    }
    if (x.type == ButtonPress) {
        stamp = static_cast<std::uint32_t>(x.xbutton.time);
        return Kind::Button;
    }
#else
    (void)e;
    (void)stamp;
#endif
    return Kind::Nothing;
}

void Enable() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}
}  // namespace XPressStamp
