#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <memory>

#include "platform/core/LoopHooks.h"
#include "platform/core/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiFontLibrary.h"
#include "platform/ui/UiInput.h"

namespace {
bool g_installed = false;
bool g_drawn = false;  // the canvas follows the drawing's size once something was drawn
int g_overlay = 0;
std::unique_ptr<UiDrawContext> g_ctx;
}  // namespace

void UiSystem::Install() {
    if (g_installed) return;
    g_installed = true;
    LoopHooks::AddPump(LoopHooks::Phase::Input, [] { RouteInput(); });
}

void UiSystem::RouteInput() {
    // Without a renderer the canvas is the size of the input's screen.
    if (!g_drawn) UiCanvas::SetScreenSize(Input::ScreenWidth(), Input::ScreenHeight());
    // Pointer positions are window points; on a dense screen the drawing has more pixels.
    float kx = Input::ScreenWidth() > 0 ? static_cast<float>(UiCanvas::ScreenWidth()) / Input::ScreenWidth() : 1;
    float ky = Input::ScreenHeight() > 0 ? static_cast<float>(UiCanvas::ScreenHeight()) / Input::ScreenHeight() : 1;
    Vector3 p = Input::PointerPosition();
    UiPointer ptr;
    ptr.position = {p.x * kx, p.y * ky};
    ptr.began = Input::PointerDown();
    ptr.held = Input::PointerHeld();
    ptr.released = Input::PointerUp();
    UiInput::Process(ptr);
}

void UiSystem::InstallOverlay() {
    if (g_overlay) RenderSystem::RemoveOverlay(g_overlay);
    g_overlay = RenderSystem::AddOverlay([](SDL_Renderer* r, int w, int h) { Draw(r, w, h); });
}

void UiSystem::Draw(SDL_Renderer* renderer, int w, int h) {
    if (!renderer) return;
    if (!g_ctx) g_ctx = std::make_unique<UiDrawContext>();
    UiFontLibrary::Init();
    g_drawn = true;
    g_ctx->DrawAll(renderer, w, h, RenderSystem::signing());
}

UiDrawContext* UiSystem::context() { return g_ctx.get(); }

void UiSystem::Shutdown() {
    g_ctx.reset();
    g_drawn = false;
}
