// Painting the art the screens show: cold (nothing in memory, no cache folder) and read back from
// the picture cache's files as a returning start does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/PictureCache.h"
#include "scenes/CollectionArt.h"
#include "scenes/HomeScene.h"
#include "scenes/UiArt.h"

namespace {
void Forget() {
    PictureCache::Clear();
    UiArt::Clear();
}

void PaintHome() {
    std::size_t next = 0;
    while (PrepareHomeArt(next)) {
    }
}

// The icons of the menus (128 x 128).
void BM_PaintIcons(benchmark::State& state) {
    PictureCache::SetFolder("");
    for (auto _ : state) {
        Forget();
        for (int i = 0; i < UiArt::kIcons; ++i)
            benchmark::DoNotOptimize(UiArt::IconSprite(static_cast<UiArt::Icon>(i)));
    }
    Forget();
}
BENCHMARK(BM_PaintIcons)->Unit(benchmark::kMillisecond);

// The eight theme medallions (640 x 640) and the house ads' posters (960 x 960), cold.
void BM_PaintThemeDisks(benchmark::State& state) {
    PictureCache::SetFolder("");
    for (auto _ : state) {
        Forget();
        for (int t = 0; t < 8; ++t) benchmark::DoNotOptimize(CollectionArt::ThemeDisk(t));
    }
    Forget();
}
BENCHMARK(BM_PaintThemeDisks)->Unit(benchmark::kMillisecond);

void BM_PaintPoster(benchmark::State& state) {
    PictureCache::SetFolder("");
    for (auto _ : state) {
        Forget();
        benchmark::DoNotOptimize(CollectionArt::Poster(2));  // with its medallion
    }
    Forget();
}
BENCHMARK(BM_PaintPoster)->Unit(benchmark::kMillisecond);

// Every picture the home screen shows: theme cards and medallions, ball icons, backdrops, icons, buttons.
void BM_PaintHomeArt(benchmark::State& state) {
    PictureCache::SetFolder("");
    for (auto _ : state) {
        Forget();
        PaintHome();
    }
    Forget();
}
BENCHMARK(BM_PaintHomeArt)->Unit(benchmark::kMillisecond);

// The same pictures read from the cache folder (a returning start), files in the page cache.
void BM_ReadHomeArt(benchmark::State& state) {
    Log::SetQuiet(true);
    std::string dir = (std::filesystem::temp_directory_path() / "beatbounce-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    PictureCache::SetFolder(dir);
    Forget();
    PaintHome();
    for (auto _ : state) {
        Forget();
        PaintHome();
        if (PictureCache::counts().painted) state.SkipWithError("painted instead of read");
    }
    state.counters["pictures"] = PictureCache::counts().read;
    Forget();
    PictureCache::SetFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ReadHomeArt)->Unit(benchmark::kMillisecond);
}  // namespace
