/*
 * Builds each frame from the scene's renderers and draws it through SDL, or straight into the
 * window's software surface when it has a usable one. Install hooks DrawPump into the loop's draw
 * phase. On each call Prepare fills the view, the lights and the three queues held in the shared
 * State, and DrawPrepared then draws background, world and overlay, followed by the registered
 * overlay callbacks. Prepare has to run first, because both the signatures and the drawing read
 * what it left in State. With skipping on, the pump compares signatures with those it stored
 * earlier and returns without presenting when they match. Pictures become SDL textures through a
 * cache keyed by picture id and refreshed by version.
 */
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/core/LoopHooks.h"
#include "platform/render/FrameSignature.h"
#include "platform/core/Log.h"
#include "platform/render/PointLight.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRaster.h"
#include "platform/core/SdlPtr.h"
#include "platform/render/TextureGenerator.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"
#include "platform/render/Window.h"

// Need not have unit length, since Prepare normalizes a copy for each frame. Reset repeats both of
// these defaults, so change them in both places.
Vector3 RenderSystem::sunDirection{0.3f, 0.85f, -0.45f};
float RenderSystem::ambient = 0.42f;

namespace {
// A picture's texture on the current renderer, with the picture version last uploaded to it.
struct CachedTexture {
    SdlTexturePtr texture;
    std::uint32_t version = 0;
};
struct Scheduled {
    std::string path;
    double seconds;
    bool taken = false;
};
struct State {
    std::unordered_map<std::uint64_t, CachedTexture> textures;
    // The renderer the cached textures were made with; TextureFor empties the cache when the
    // window's renderer differs.
    SDL_Renderer* textureOwner = nullptr;
    LoopHooks::PumpId pump = 0;
    bool installed = false;
    RenderSystem::Stats stats;
    RenderQueue background, world, overlay;
    RenderContext ctx;
    // Scratch list for CollectLayer, kept here so its capacity is reused between layers and
    // frames.
    std::vector<Renderer*> layer;
    std::vector<std::pair<int, RenderSystem::Overlay>> overlays;
    int nextOverlay = 0;
    std::vector<Scheduled> screenshots;
    PicturePtr softCircle;
    std::vector<std::uint8_t> upload;
    // The background layer, composed. Two, used in turn while it changes (a cross-fade): updating
    // the texture the previous frame still draws from would wait for that frame to finish.
    PicturePtr composite[2];
    int compositeNow = 0;
    // Signature of the layer held in composite[compositeNow]; ComposeBackground sets it to a
    // mismatching value to force a new composition.
    std::uint64_t compositeSig = 0;
    SoftwareRaster raster;
    std::vector<std::uint32_t> frameBackground;  // software frame: the composite stretched, when steady
    bool frameBackgroundKept = false;
    // Skipping unchanged frames: the signatures of the picture on screen (scene: the queues;
    // overlays: the UI), 0 when unknown.
    bool skipUnchanged = false;
    bool screenshotsOnly = false;
    bool invalid = true;
    std::uint64_t shownScene = 0, shownOverlays = 0;
    bool sceneChanging = false;  // the scene changed in the last frame drawn too
    // Set only while OverlaySignature runs the callbacks, so a callback can tell signing from
    // drawing.
    FrameSignature* signing = nullptr;
    std::int64_t drawn = 0, skipped = 0;
    int screenshotNeed = 0;
    // The flag is static and needs no State object, so ForgetPicture and ClearTextures can still
    // read it during program exit, once this State is gone, and return without touching the
    // destroyed maps.
    ~State() { alive = false; }
    static inline bool alive = true;
};
State& S() {
    static State s;
    return s;
}

void CollectLayer(Renderer::Pass pass, RenderQueue& q, const RenderContext& ctx) {
    auto& layer = S().layer;
    layer.clear();
    for (Renderer* r : Renderer::All())
        if (r->pass() == pass && r->gameObject() && r->isActiveAndEnabled()) layer.push_back(r);
    // World items are sorted by depth in Submit, so sortingOrder matters for the other two layers
    // only. The strict comparison leaves equal orders as they were: orders 2, 1, 1 become 1, 1, 2
    // with the two ones in their former sequence.
    if (pass != Renderer::Pass::World) {
        // Insertion sort: stable without the scratch buffer std::stable_sort allocates.
        for (std::size_t i = 1; i < layer.size(); ++i)
            for (std::size_t j = i; j > 0 && layer[j - 1]->sortingOrder > layer[j]->sortingOrder; --j)
                std::swap(layer[j - 1], layer[j]);
    }
    for (Renderer* r : layer) r->Collect(q, ctx);
}

void Prepare(int w, int h, RenderSystem::Stats& st);
void DrawPrepared(SDL_Renderer* r, int w, int h, RenderSystem::Stats& st);
std::uint64_t SceneSignature(int w, int h);
std::uint64_t OverlaySignature(SDL_Renderer* r, int w, int h);

bool ScreenshotDue() {
    // The small tolerance lets a time just short of the target count: a shot for 2.0 s is due at
    // 1.99995 s. DrawPump repeats this test when saving, and the two must agree, or a frame would
    // be drawn for a shot that is then not taken.
    for (auto& s : S().screenshots)
        if (!s.taken && Time::unscaledTime >= s.seconds - 1e-4) return true;
    return false;
}

void DrawPump() {
    State& s = S();
    SDL_Renderer* r = Window::renderer();
    if (!r) return;
    // Returns before Prepare, so between screenshots no renderer is collected and nothing is
    // presented.
    if (s.screenshotsOnly && !ScreenshotDue()) return;
    int w = Window::width(), h = Window::height();
    RenderSystem::Stats st;
    Prepare(w, h, st);
    // A due screenshot bypasses the comparison, because it needs a frame that has really been
    // drawn.
    if (s.skipUnchanged && !ScreenshotDue()) {
        // The scene first: while it changes frame after frame (play) the UI is not walked twice.
        std::uint64_t scene = SceneSignature(w, h);
        if (scene != s.shownScene || s.invalid) {
            // On the second changed frame in a row the overlays are not signed and 0 is stored as
            // unknown. With scenes A, B, C, C, C, frame B signs the overlays, the first C stores
            // 0, the second C draws once more to record a real signature, and the third C can be
            // skipped if the overlays stay the same.
            s.shownOverlays = s.sceneChanging ? 0 : OverlaySignature(r, w, h);
            s.sceneChanging = !s.invalid;
            s.shownScene = scene;
        } else {
            s.sceneChanging = false;
            std::uint64_t overlays = OverlaySignature(r, w, h);
            if (overlays == s.shownOverlays && overlays != 0) {
                ++s.skipped;
                LoopHooks::FrameDrawn(false);
                return;
            }
            s.shownOverlays = overlays;
        }
        s.invalid = false;
    }
    DrawPrepared(r, w, h, st);
    for (auto& sh : s.screenshots)
        if (!sh.taken && Time::unscaledTime >= sh.seconds - 1e-4) {
            // Marked before saving, so each entry is attempted once, whatever SaveCurrent does.
            sh.taken = true;
            Screenshot::SaveCurrent(sh.path);
        }
    // Screenshots are saved before this call because SDL does not guarantee the back buffer's
    // contents after presenting.
    Window::Present();
    ++s.drawn;
    LoopHooks::FrameDrawn(true);
}

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
Uint8 Byte(float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

void CollectCounted(Renderer::Pass pass, RenderQueue& q, RenderSystem::Stats& st) {
    q.Begin(S().ctx.view);
    CollectLayer(pass, q, S().ctx);
    st.items += static_cast<int>(q.itemCount());
    st.triangles += static_cast<int>(q.triangleCount());
}

// Whole-screen pictures are slow to blend on renderers that draw on the CPU (the software one,
// and GL on llvmpipe, where the background was half of all the frame's work): a layer of screen
// pictures only is composed here once per change and drawn as one unblended picture over the
// whole screen, which also stands for the clear. The software renderer composes at most 360
// pixels wide; the others at the finest of the layer's pictures (at most 540 wide), so the result
// is as sharp as the pictures drawn one by one. Null when the layer holds anything else.
const Picture* ComposeBackground(const Color& bg, bool software, bool& changed) {
    State& s = S();
    changed = false;
    if (s.background.itemCount() == 0 || !s.background.OnlyRects()) return nullptr;
    const RenderView& v = s.ctx.view;
    // For a 1920x1080 view the software scale is 360 / 1920 = 0.1875, giving 360x202. Otherwise
    // the cap is 540 / 1920 = 0.28125, giving 540x303, and coarser source pictures lower it, down
    // to 64 pixels wide. The scale never exceeds 1, so a view 300 wide is composed at 300.
    float scale = software ? std::min(1.0f, 360.0f / v.width)
                           : std::min({1.0f, 540.0f / v.width, std::max(s.background.RectSourceScale(), 64.0f / v.width)});
    int cw = std::max(1, static_cast<int>(v.width * scale)), ch = std::max(1, static_cast<int>(v.height * scale));
    // The clear colour is baked into the composite, so its three bytes are mixed into the
    // signature and a new background colour causes a new composition.
    std::uint64_t sig = s.background.RectSignature() ^ (static_cast<std::uint64_t>(Byte(bg.r)) << 40) ^
                        (static_cast<std::uint64_t>(Byte(bg.g)) << 48) ^ (static_cast<std::uint64_t>(Byte(bg.b)) << 56);
    PicturePtr* pic = &s.composite[s.compositeNow];
    // A missing or wrongly sized composite must be redone even if the layer is unchanged. The
    // complement of sig can never equal sig, so the test below is sure to fail.
    if (!*pic || (*pic)->width() != cw || (*pic)->height() != ch) s.compositeSig = ~sig;
    if (sig != s.compositeSig) {
        s.compositeNow ^= 1;
        pic = &s.composite[s.compositeNow];
        // The other buffer may still be empty or have an earlier size, so it is checked separately
        // after the switch.
        if (!*pic || (*pic)->width() != cw || (*pic)->height() != ch) *pic = std::make_shared<Picture>(cw, ch);
        s.background.ComposeRects(**pic, bg, scale);
        s.compositeSig = sig;
        changed = true;
    }
    return pic->get();
}

// After the background, on either target (the SDL renderer, or our rasterizer).
template <class Target>
void DrawWorldAndOverlay(Target& r, bool world, RenderSystem::Stats& st) {
    State& s = S();
    if (world) st.drawCalls += s.world.Submit(r);
    st.drawCalls += s.overlay.SubmitInOrder(r);
}

void DrawLayers(SDL_Renderer* r, const Color& bg, bool world, RenderSystem::Stats& st) {
    State& s = S();
    auto clear = [&] {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
        SDL_RenderClear(r);
    };
    // Zeroed first, so if the query leaves it untouched the flags read as not software.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    bool changed = false;
    if (const Picture* composite = ComposeBackground(bg, (info.flags & SDL_RENDERER_SOFTWARE) != 0, changed)) {
        SDL_Texture* tex = RenderSystem::TextureFor(*composite);
        // Without a texture the background is reduced to its plain colour, so the frame still
        // starts from a cleared target.
        if (!tex) {
            clear();
        } else {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(r, tex, nullptr, nullptr);
            st.drawCalls += 1;
        }
    } else {
        clear();
        st.drawCalls += s.background.SubmitInOrder(r);
    }
    DrawWorldAndOverlay(r, world, st);
}

void DrawLayers(SoftwareRaster& r, const Color& bg, bool world, RenderSystem::Stats& st) {
    State& s = S();
    bool changed = false;
    if (const Picture* composite = ComposeBackground(bg, true, changed)) {
        // The composed layer stretched to the frame is kept too: a steady background is a copy.
        // While it changes (a cross-fade, a tint) it is only stretched; the first steady frame
        // keeps its stretch.
        const std::size_t size = static_cast<std::size_t>(r.width()) * r.height();
        if (!changed && s.frameBackgroundKept && s.frameBackground.size() == size) {
            r.CopyFrom(s.frameBackground.data());
        } else {
            r.Stretch(*composite);
            s.frameBackgroundKept = !changed;
            if (!changed) {
                s.frameBackground.resize(size);
                r.CopyTo(s.frameBackground.data());
            }
        }
        st.drawCalls += 1;
    } else {
        r.Clear({Byte(bg.r), Byte(bg.g), Byte(bg.b), 255});
        st.drawCalls += s.background.SubmitInOrder(r);
    }
    DrawWorldAndOverlay(r, world, st);
}
}  // namespace

void RenderSystem::Install() {
    // Installing twice would register the pump twice and draw every frame two times.
    if (S().installed) return;
    S().pump = LoopHooks::AddPump(LoopHooks::Phase::Draw, DrawPump);
    S().installed = true;
}

void RenderSystem::Uninstall() {
    if (!S().installed) return;
    LoopHooks::RemovePump(S().pump);
    S().installed = false;
}

bool RenderSystem::Installed() { return S().installed; }

namespace {
// The view, the lights and the three layers' queues of this frame.
void Prepare(int w, int h, RenderSystem::Stats& st) {
    State& s = S();
    RenderContext& ctx = s.ctx;
    Camera* cam = Camera::main();
    RenderView& v = ctx.view;
    v.width = static_cast<float>(std::max(1, w));
    v.height = static_cast<float>(std::max(1, h));
    if (cam) {
        const Transform& t = cam->transform();
        v.position = t.position();
        v.rotation = t.rotation();
        // The conjugate is the inverse only for a unit quaternion, so the camera's rotation must
        // be normalized.
        v.inverse = {-v.rotation.x, -v.rotation.y, -v.rotation.z, v.rotation.w};
        v.right = v.rotation * Vector3::Right();
        v.up = v.rotation * Vector3::Up();
        v.forward = v.rotation * Vector3::Forward();
        // Distance in pixels at which the vertical field of view spans the height; dividing by 360
        // instead of 180 halves the angle. With 60 degrees and a height of 1080 it is 540 /
        // tan(30°), about 935. The clamp keeps the tangent positive and finite.
        v.focal = (v.height * 0.5f) / std::tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * 3.14159265f / 360.0f);
        v.nearZ = std::max(cam->nearClipPlane, 0.01f);
        v.farZ = cam->farClipPlane;
    }
    ctx.sunDirection = RenderSystem::sunDirection.Normalized();
    ctx.ambient = RenderSystem::ambient;
    ctx.lights.clear();
    // At most 8 lights are passed on, the first usable ones in the order of All(); distance to the
    // camera plays no part.
    for (PointLight* l : PointLight::All())
        if (l->gameObject() && l->isActiveAndEnabled() && l->range > 0 && ctx.lights.size() < 8)
            ctx.lights.push_back({l->transform().position(), l->color, l->range, l->intensity});
    ctx.softCircle = RenderSystem::SoftCircle().get();

    CollectCounted(Renderer::Pass::Background, s.background, st);
    // Without a camera the world queue is still begun with the current view, because
    // SceneSignature signs it either way.
    if (cam) {
        CollectCounted(Renderer::Pass::World, s.world, st);
    } else {
        s.world.Begin(v);
    }
    CollectCounted(Renderer::Pass::Overlay, s.overlay, st);
}

std::uint64_t SceneSignature(int w, int h) {
    State& s = S();
    FrameSignature sig;
    sig.Word(static_cast<std::uint64_t>(w) << 32 | static_cast<std::uint32_t>(h));
    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    sig.Value(bg);
    // Keeps a missing camera distinct from one whose background is the same opaque black.
    sig.Word(cam ? 1 : 0);
    s.background.Sign(sig);
    s.world.Sign(sig);
    s.overlay.Sign(sig);
    return sig.h;
}

// Runs the overlay callbacks with signing set, so that they can mix what they would show into the
// signature through RenderSystem::signing(). DrawPrepared runs them again with it null, so on a
// drawn frame a callback may be called twice.
std::uint64_t OverlaySignature(SDL_Renderer* r, int w, int h) {
    State& s = S();
    FrameSignature sig;
    s.signing = &sig;
    for (std::size_t i = 0; i < s.overlays.size(); ++i) {
        sig.Word(i);
        if (s.overlays[i].second) s.overlays[i].second(r, w, h);
    }
    s.signing = nullptr;
    return sig.h | 1;  // never 0 (unknown)
}

void DrawPrepared(SDL_Renderer* r, int w, int h, RenderSystem::Stats& st) {
    State& s = S();
    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    SDL_Surface* frame = r == Window::renderer() ? Window::softwareFrame() : nullptr;
    // The rasterizer writes to the window's surface directly, so it is used only when the surface
    // covers the frame, has a supported format, and no render target redirects the output. Locking
    // comes last, so a failed earlier check leaves nothing locked.
    if (frame && frame->w >= w && frame->h >= h && frame->format && SoftwareRaster::Supports(frame->format->format) &&
        !SDL_GetRenderTarget(r) && (!SDL_MUSTLOCK(frame) || SDL_LockSurface(frame) == 0)) {
        SDL_RenderFlush(r);  // whatever SDL still holds lands before our pixels
        // The pitch is in bytes and the rasterizer counts 32-bit pixels: 7680 bytes are 1920
        // pixels.
        s.raster.Retarget(static_cast<std::uint32_t*>(frame->pixels), frame->pitch / 4, w, h);
        DrawLayers(s.raster, bg, cam != nullptr, st);
        // Unlocked before the overlays, which draw through the SDL renderer on top of these
        // pixels.
        if (SDL_MUSTLOCK(frame)) SDL_UnlockSurface(frame);
    } else {
        DrawLayers(r, bg, cam != nullptr, st);
    }

    for (std::size_t i = 0; i < s.overlays.size(); ++i)
        if (s.overlays[i].second) s.overlays[i].second(r, w, h);
    s.stats = st;
}
}  // namespace

// Draws one frame at once, without the pump's skipping, screenshots, presenting or frame counts;
// lastStats is updated all the same.
void RenderSystem::DrawFrame(SDL_Renderer* r, int w, int h) {
    Stats st;
    Prepare(w, h, st);
    DrawPrepared(r, w, h, st);
}

void RenderSystem::SetSkipUnchanged(bool on) {
    State& s = S();
    s.skipUnchanged = on;
    s.invalid = true;
    // Registered once and left in place when skipping is turned off; Reset removes it. It reports
    // the seconds until the earliest untaken screenshot: a shot at 5.0 s gives 1.5 at time 3.5, an
    // overdue one gives 0, and with none pending the result is 1e9.
    if (on && !s.screenshotNeed)
        s.screenshotNeed = LoopHooks::AddFrameNeed([] {
            double soonest = 1e9;
            for (auto& sh : S().screenshots)
                if (!sh.taken) soonest = std::min(soonest, sh.seconds - Time::unscaledTime);
            return std::max(0.0, soonest);
        });
}
void RenderSystem::Invalidate() { S().invalid = true; }
void RenderSystem::SetDrawOnlyForScreenshots(bool on) { S().screenshotsOnly = on; }
std::int64_t RenderSystem::framesDrawn() { return S().drawn; }
std::int64_t RenderSystem::framesSkipped() { return S().skipped; }
FrameSignature* RenderSystem::signing() { return S().signing; }

const RenderSystem::Stats& RenderSystem::lastStats() { return S().stats; }

// Ids start at 1 and count up. Overlays are called in the order they were added, so later ones
// draw on top.
int RenderSystem::AddOverlay(Overlay fn) {
    int id = ++S().nextOverlay;
    S().overlays.emplace_back(id, std::move(fn));
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(S().overlays, [id](auto& o) { return o.first == id; });
}

// The time is an absolute value of Time::unscaledTime, not a delay; one already past is taken at
// the next drawn pump. Taken entries stay in the list, marked, until Reset.
void RenderSystem::ScheduleScreenshot(std::string path, double seconds) {
    S().screenshots.push_back({std::move(path), seconds});
}

std::vector<std::string> RenderSystem::PendingScreenshots() {
    std::vector<std::string> out;
    for (auto& s : S().screenshots)
        if (!s.taken) out.push_back(s.path);
    return out;
}

// Returns the cached texture for a picture, creating it or uploading new pixels as needed, or null
// without a window renderer or when creation fails. The cache keeps ownership: the pointer is good
// until the picture is forgotten, the cache is cleared or the renderer changes.
SDL_Texture* RenderSystem::TextureFor(const Picture& p) {
    State& s = S();
    SDL_Renderer* r = Window::renderer();
    if (!r) return nullptr;
    if (s.textureOwner != r) {
        s.textures.clear();
        s.textureOwner = r;
    }
    CachedTexture& c = s.textures[p.id()];
    if (!c.texture) {
        // The frame's own format, so the software renderer's blits need no conversion.
        c.texture.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width(), p.height()));
        if (!c.texture) {
            Log::Line(std::string("RenderSystem.TextureFor ex:") + SDL_GetError());
            // Removes the empty entry, so the next call tries again; the reference c is dead from
            // here on.
            s.textures.erase(p.id());
            return nullptr;
        }
        SDL_SetTextureScaleMode(c.texture.get(), SDL_ScaleModeLinear);
        c.version = 0;
    }
    // New pixels go into the existing texture, whose size was fixed at creation, so a picture must
    // keep its size for as long as it keeps its id.
    if (c.version != p.version()) {
        s.upload.resize(static_cast<std::size_t>(p.pitch()) * p.height());
        // Both formats take four bytes per pixel, so the source pitch also serves for the
        // converted copy.
        SDL_ConvertPixels(p.width(), p.height(), SDL_PIXELFORMAT_RGBA32, p.data(), p.pitch(), SDL_PIXELFORMAT_ARGB8888,
                          s.upload.data(), p.pitch());
        SDL_UpdateTexture(c.texture.get(), nullptr, s.upload.data(), p.pitch());
        c.version = p.version();
    }
    return c.texture.get();
}

void RenderSystem::ForgetPicture(std::uint64_t id) {
    if (!State::alive) return;
    S().textures.erase(id);
}

void RenderSystem::ClearTextures() {
    if (!State::alive) return;
    S().textures.clear();
    S().textureOwner = nullptr;
}

const PicturePtr& RenderSystem::SoftCircle() {
    // Made on first use and then shared; Prepare hands its raw pointer to the renderers each
    // frame.
    if (!S().softCircle) S().softCircle = TextureGenerator::SoftCircle(64, 0.1f);
    return S().softCircle;
}

// Restores the defaults and removes the loop hooks. Cached textures, the soft circle and the
// overlay id counter are kept, so an id from before the reset cannot match an overlay added later.
void RenderSystem::Reset() {
    Uninstall();
    for (PicturePtr& p : S().composite) p.reset();
    S().frameBackground.clear();
    S().frameBackgroundKept = false;
    S().skipUnchanged = false;
    S().screenshotsOnly = false;
    // The registration must go before its id is zeroed, or it could no longer be removed and
    // SetSkipUnchanged would add a second one.
    if (S().screenshotNeed) LoopHooks::RemoveFrameNeed(S().screenshotNeed);
    S().screenshotNeed = 0;
    S().invalid = true;
    S().shownScene = S().shownOverlays = 0;
    S().sceneChanging = false;
    S().drawn = S().skipped = 0;
    S().screenshots.clear();
    S().overlays.clear();
    sunDirection = {0.3f, 0.85f, -0.45f};
    ambient = 0.42f;
}
