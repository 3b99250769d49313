// The art cache read back at start: whatever bytes stand in a cached picture's file (cut short,
// damaged, or written by someone else) give the picture or a fresh paint, never a crash.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Picture.h"
#include "platform/render/PictureCache.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string key = "fuzz/picture";
    // A real cache file for the key, made once by painting; every input then replaces its bytes.
    static const std::string file = [] {
        Log::SetQuiet(true);
        char dir[] = "/dev/shm/fuzz-art-XXXXXX";
        if (!mkdtemp(dir)) __builtin_trap();
        PictureCache::SetFolder(dir);
        PictureCache::Get(key, [] { return std::make_shared<Picture>(2, 2); });
        for (const auto& e : fs::directory_iterator(PictureCache::BuildFolder())) return e.path().string();
        __builtin_trap();
    }();
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    PictureCache::Clear();
    bool painted = false;
    auto pic = PictureCache::Get(key, [&] {
        painted = true;
        return std::make_shared<Picture>(3, 1);
    });
    if (!pic || pic->width() <= 0 || pic->height() <= 0) __builtin_trap();
    if (painted && (pic->width() != 3 || pic->height() != 1)) __builtin_trap();
    return 0;
}
