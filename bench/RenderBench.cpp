// Draw time of the render gallery (every primitive: tiles, ball with glow, trail and light,
// particles, text, sprites, two backgrounds) at phone resolution, per backend, and the whole frame
// (logic + physics + drawing). Also counts heap allocations in a steady frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/scene/TimedTask.h"
#include "platform/render/Window.h"
#include "scenes/RenderGallery.h"

namespace {
std::atomic<long> g_allocs{0};
}

// Replacing both new and delete with malloc/free is consistent; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Heap allocations so far (the theme benchmarks read it too).
long BenchAllocations() { return g_allocs.load(); }

namespace {
bool Setup(benchmark::State& state, Window::Backend backend, int w, int h) {
    Log::SetQuiet(true);
    SceneManager::Reset();
    TaskScheduler::Clear();
    Engine::Reset();
    Time::Reset();
    Clock::UseVirtual(60);
    Window::Options o;
    o.backend = backend;
    o.width = w;
    o.height = h;
    if (!Window::Open(o) || Window::backend() != backend) {
        state.SkipWithError("backend not available");
        return false;
    }
    SceneManager::Register("RenderGallery", BuildRenderGallery);
    SceneManager::LoadSceneNow("RenderGallery");
    Engine::RunFrames(90);  // particles and trail at their steady counts
    return true;
}

void Teardown() {
    SceneManager::Reset();
    RenderSystem::Reset();
    Window::Close();
}

// Drawing alone: gathering, sorting and submitting one frame, read back so the GPU work is in it.
void BM_GalleryDraw(benchmark::State& state, Window::Backend backend) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (!Setup(state, backend, w, h)) return;
    SDL_Renderer* r = Window::renderer();
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : state) {
        RenderSystem::DrawFrame(r, w, h);
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);  // waits for the frame
        benchmark::DoNotOptimize(pixel);
    }
    state.counters["items"] = RenderSystem::lastStats().items;
    state.counters["triangles"] = RenderSystem::lastStats().triangles;
    state.counters["drawCalls"] = RenderSystem::lastStats().drawCalls;
    Teardown();
}

// The whole frame: input, physics, handlers, particles, drawing and presenting.
void BM_GalleryFrame(benchmark::State& state, Window::Backend backend) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (!Setup(state, backend, w, h)) return;
    RenderSystem::Install();
    Engine::RunFrames(5);
    long allocs = 0, frames = 0;
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    for (auto _ : state) {
        long before = g_allocs.load();
        Engine::RunFrame();
        allocs += g_allocs.load() - before;
        ++frames;
        SDL_RenderReadPixels(Window::renderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    Teardown();
}
}  // namespace

BENCHMARK_CAPTURE(BM_GalleryDraw, software, Window::Backend::Software)
    ->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryDraw, offscreen, Window::Backend::Offscreen)
    ->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryFrame, software, Window::Backend::Software)
    ->Args({1080, 1920})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryFrame, offscreen, Window::Backend::Offscreen)
    ->Args({1080, 1920})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
