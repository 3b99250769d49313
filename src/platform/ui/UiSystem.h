#pragma once
#include <SDL.h>

class UiDrawContext;

// Wires the UI into the frame: the pointer is routed right after the Input pump (so every
// per-frame handler can ask UiInput::PointerOverUi()), and the canvases are drawn over the world
// in the draw phase.
class UiSystem {
public:
    // Registers the input step (once per process; after Input::Install).
    static void Install();
    // One frame's pointer routing from Input (the pump; exposed for tests).
    static void RouteInput();

    // Draws every canvas onto the renderer, over what is already drawn. The draw context (with
    // its cached pictures) lives until the renderer changes or Shutdown.
    static void Draw(SDL_Renderer* renderer);
    static UiDrawContext* context();
    // Frees the UI's textures; call before the renderer goes.
    static void Shutdown();
};
