#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/render/Picture.h"
#include "platform/render/RenderContext.h"

// SDL stays inside the engine layer.
struct SDL_Renderer;
struct SDL_Texture;
struct FrameSignature;

// Draws the scene: screen pictures behind, the world seen by the main camera back to front, the
// screen pictures in front, then overlay hooks (the UI). Runs as the engine's Draw pump on the
// window's renderer; screenshots draw through the same path.
class RenderSystem {
public:
    struct Stats {
        int drawCalls = 0;
        int items = 0;
        int triangles = 0;
    };

    // Adds the Draw pump (draw, due screenshots, present). Needs an open window with a renderer.
    static void Install();
    static void Uninstall();
    static bool Installed();

    // Draws one frame into the renderer's current target of w × h pixels.
    static void DrawFrame(SDL_Renderer* r, int w, int h);

    // In a window a frame that would show the same picture as the one on screen is not drawn
    // or presented (an idle screen then costs next to nothing); the engine hears of each frame
    // drawn or left out. Off (every frame drawn) unless turned on.
    static void SetSkipUnchanged(bool on);
    // Headless pictures: only the frames a screenshot is due in are drawn (nobody sees the others;
    // offscreen GL queued every one of them, hundreds of megabytes). Off unless turned on.
    static void SetDrawOnlyForScreenshots(bool on);
    // The window lost its contents (exposed, resized): the next frame is drawn.
    static void Invalidate();
    // Frames drawn and left out since the start (tests, benchmarks).
    static std::int64_t framesDrawn();
    static std::int64_t framesSkipped();
    // While an overlay is asked for its signature: where it mixes what it would draw, instead of
    // drawing it. Null while drawing.
    static FrameSignature* signing();
    static const Stats& lastStats();

    // Scene lighting applied from the next frame on.
    static Vector3 sunDirection;
    static float ambient;

    // Drawn after the world each frame (the UI toolkit's canvas).
    using Overlay = std::function<void(SDL_Renderer*, int w, int h)>;
    static int AddOverlay(Overlay fn);
    static void RemoveOverlay(int id);

    // `--screenshot PATH@SECONDS`: saved by the Draw pump in the first frame whose unscaled time
    // reaches the seconds.
    static void ScheduleScreenshot(std::string path, double seconds);
    // Screenshots scheduled and not taken yet (listed at the end of a run).
    static std::vector<std::string> PendingScreenshots();

    // Texture of a picture on the current renderer, uploaded when new or changed.
    static SDL_Texture* TextureFor(const Picture& p);
    static void ForgetPicture(std::uint64_t id);
    // Drops every texture (before the renderer goes).
    static void ClearTextures();

    // Soft white disc used for glows and particles.
    static const PicturePtr& SoftCircle();

    static void Reset();  // tests
};
