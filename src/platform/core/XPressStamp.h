#pragma once
#include <cstdint>

union SDL_Event;

// The X server's own stamp of a key or button press (SDL's window-system event for it, which SDL
// hands over just before the press it makes of it). Kept apart from the engine's headers: X's
// names (Time, Window) would clash with ours.
namespace XPressStamp {
enum class Kind { Nothing, Key, Button };
// The press an X event is, with its stamp (milliseconds of the server's clock).
Kind Of(const SDL_Event& e, std::uint32_t& stamp);
// Asks SDL for the window-system events (no effect without X).
void Enable();
}  // namespace XPressStamp
