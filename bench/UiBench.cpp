// UI cost per frame for a screen of 60 widgets: 20 pictures (flat and nine-sliced), 20 texts,
// 10 buttons with labels, a clipped scroll view with 10 rows (icon and label each counted once).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/render/Window.h"
#include "platform/ui/RectTransform.h"
#include "scenes/UiArt.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace {
using F = UiFactory;

struct Screen {
    UiCanvas* canvas = nullptr;
    std::vector<UiText*> texts;
    int widgets = 0;
};

Screen Build() {
    Screen s;
    s.canvas = F::Canvas("Canvas");
    SceneObject* root = s.canvas->gameObject();
    for (int i = 0; i < 20; ++i, ++s.widgets) {
        UiImage* img = i % 2 ? F::Image(root, "Pic", UiArt::kBlue, UiArt::Panel()) : F::Image(root, "Flat", {1, 1, 1, 0.3f});
        F::Rt(img)->SetPoint({0.5f, 0.5f}, {-300.0f + (i % 5) * 150, 560.0f - (i / 5) * 90}, {130, 80});
    }
    for (int i = 0; i < 20; ++i, ++s.widgets) {
        UiText* t = F::Text(root, "Text", "Label number " + std::to_string(i), 30, UiArt::kWhite, i % 3 == 0);
        F::Rt(t)->SetPoint({0.5f, 0.5f}, {-180.0f + (i % 2) * 360, 180.0f - (i / 2) * 40}, {340, 40});
        s.texts.push_back(t);
    }
    for (int i = 0; i < 10; ++i, ++s.widgets) {
        UiButton* b = F::Button(root, "Button", UiArt::Button(UiArt::kGreen), "GO " + std::to_string(i));
        F::Rt(b)->SetPoint({0.5f, 0.5f}, {-280.0f + (i % 5) * 140, -260.0f - (i / 5) * 120}, {120, 100});
    }
    UiScrollView* list = F::ScrollView(root, "List");
    F::Rt(list)->SetPoint({0.5f, 0}, {0, 150}, {600, 260});
    list->content->sizeDelta = {0, 1000};
    for (int i = 0; i < 10; ++i, ++s.widgets) {
        UiImage* row = F::Image(list->content->gameObject(), "Row", UiArt::kWhite, UiArt::Card());
        F::Rt(row)->SetPoint({0.5f, 1}, {0, -50.0f - i * 100}, {580, 88});
        UiText* label = F::Text(row->gameObject(), "Label", "Song " + std::to_string(i), 30, UiArt::kNavy, true);
        F::Rt(label)->Stretch(20, 0, 20, 0);
    }
    return s;
}

struct Fixture {
    Screen screen;
    // Args: backend (0 software, 1 offscreen GL), screen width (height 16:9 portrait).
    explicit Fixture(const benchmark::State& state) {
        Log::SetQuiet(true);
        SceneManager::Reset();
        Window::Options o;
        o.backend = state.range(0) == 1 ? Window::Backend::Offscreen : Window::Backend::Software;
        o.width = static_cast<int>(state.range(1));
        o.height = o.width * 16 / 9;
        Window::Open(o);
        screen = Build();
        UiSystem::Draw(Window::renderer(), Window::width(), Window::height());  // warm the caches
    }
    ~Fixture() {
        SceneManager::Reset();
        UiSystem::Shutdown();
        RenderSystem::Reset();
        Window::Close();
    }
};

void Report(benchmark::State& state, const Fixture& f, std::uint64_t before) {
    state.counters["widgets"] = f.screen.widgets;
    auto* ctx = UiSystem::context();
    state.counters["rasterised/frame"] = benchmark::Counter(
        static_cast<double>(ctx->textRasterisations() - before) / static_cast<double>(state.iterations()));
}

// The pointer routed through the screen as the game does every frame (resting over the middle).
void RoutePointer() {
    UiPointer p;
    p.position = {Window::width() * 0.5f, Window::height() * 0.5f};
    UiInput::Process(p);
}

// Reads one pixel back so a GL backend's queued work is inside the timing.
void Finish() {
    Uint32 px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(Window::renderer(), &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
    benchmark::DoNotOptimize(px);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"gl", "width"});
    for (int gl : {0, 1})
        for (int w : {540, 1080}) b->Args({gl, w});
    b->Unit(benchmark::kMicrosecond);
}

// Everything the UI does per frame (pointer routing and drawing), texts unchanged.
void BM_UiDraw_TextsUnchanged(benchmark::State& state) {
    Fixture f(state);
    std::uint64_t before = UiSystem::context()->textRasterisations();
    for (auto _ : state) {
        RoutePointer();
        UiSystem::Draw(Window::renderer(), Window::width(), Window::height());
        Finish();
    }
    Report(state, f, before);
}
BENCHMARK(BM_UiDraw_TextsUnchanged)->Apply(Sizes);

// The same with one text (a score counter) changing every frame.
void BM_UiDraw_OneTextChanging(benchmark::State& state) {
    Fixture f(state);
    std::uint64_t before = UiSystem::context()->textRasterisations();
    int n = 0;
    for (auto _ : state) {
        f.screen.texts[0]->text = std::to_string(++n);
        RoutePointer();
        UiSystem::Draw(Window::renderer(), Window::width(), Window::height());
        Finish();
    }
    Report(state, f, before);
}
BENCHMARK(BM_UiDraw_OneTextChanging)->Apply(Sizes);

// The layout walk alone (what drawing and hit testing share), without any pixels.
void BM_UiWalk(benchmark::State& state) {
    Fixture f(state);
    for (auto _ : state) {
        int n = 0;
        f.screen.canvas->Walk([&](const UiNode& node) {
            benchmark::DoNotOptimize(node.frame);
            ++n;
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_UiWalk)->Args({0, 540})->Unit(benchmark::kMicrosecond);

// Routing one pointer frame (hit test through every element) with the pointer held and moving.
void BM_UiInputRoute(benchmark::State& state) {
    Fixture f(state);
    UiPointer p;
    p.began = true;
    p.held = true;
    p.position = {270, 900};
    UiInput::Process(p);
    p.began = false;
    int i = 0;
    for (auto _ : state) {
        p.position = {270.0f + (i++ % 20), 900};
        UiInput::Process(p);
    }
    UiInput::Reset();
}
BENCHMARK(BM_UiInputRoute)->Args({0, 540})->Unit(benchmark::kMicrosecond);
}  // namespace
