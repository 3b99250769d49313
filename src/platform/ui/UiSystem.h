#pragma once

// SDL stays inside the engine layer.
struct SDL_Renderer;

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

    // Draws the canvases after the world in every frame the render system draws (screenshots
    // too). Call after RenderSystem::Install (again after a RenderSystem::Reset).
    static void InstallOverlay();
    // Draws every canvas onto the renderer, over what is already drawn.
    static void Draw(SDL_Renderer* renderer, int w, int h);
    static UiDrawContext* context();
    // Lets go of the UI's cached text pictures.
    static void Shutdown();
};
