/*
 * Draws text into pictures through SDL_ttf behind two process-wide caches: open fonts by style and
 * size, and finished pictures by style, size and text. Render answers from the picture cache and
 * calls RenderUncached on a miss, which starts the library and opens the font when first needed.
 */
#include "platform/render/Font.h"

#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/SdlPtr.h"

namespace {
struct TextKey {
    int style, size;
    std::string text;
    auto operator<=>(const TextKey&) const = default;
};
struct Fonts {
    std::map<std::pair<int, int>, TtfFontPtr> open;
    // Pictures of texts already drawn: labels come back (tiles are recycled), so a label is
    // drawn once per process, not each time a tile shows it.
    std::map<TextKey, PicturePtr> texts;
    bool failed = false;
};
Fonts& F() {
    static Fonts f;
    return f;
}
}  // namespace

std::string Font::FilePath(Style style) {
    return Files::AssetPath(style == Style::Bold ? "fonts/NotoSans-Bold.ttf" : "fonts/NotoSans-Regular.ttf");
}

PicturePtr Font::Render(const std::string& utf8, int pixelSize, Style style) {
    if (utf8.empty()) return nullptr;
    TextKey tk{static_cast<int>(style), pixelSize, utf8};
    if (auto it = F().texts.find(tk); it != F().texts.end()) return it->second;
    PicturePtr pic = RenderUncached(utf8, pixelSize, style);
    // A failed drawing is not stored, so the next call with the same text tries again.
    if (pic) {
        // The whole cache is dropped once it holds 256 texts, which bounds its size; texts still
        // in use are then drawn anew on request.
        if (F().texts.size() >= 256) F().texts.clear();
        F().texts.emplace(std::move(tk), pic);
    }
    return pic;
}

PicturePtr Font::RenderUncached(const std::string& utf8, int pixelSize, Style style) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Line(std::string("Font.Render ex:") + TTF_GetError());
        return nullptr;
    }
    auto key = std::make_pair(static_cast<int>(style), pixelSize);
    auto& slot = F().open[key];
    if (!slot) {
        slot.reset(TTF_OpenFont(FilePath(style).c_str(), pixelSize));
        if (!slot) {
            if (!F().failed) Log::Line("Font.Render ex:" + FilePath(style) + ": " + TTF_GetError());
            // Set once and not reset, so only the first font that fails to open is logged.
            F().failed = true;
            // The lookup above inserted an empty slot; erasing it invalidates the reference, so
            // return at once.
            F().open.erase(key);
            return nullptr;
        }
    }
    SdlSurfacePtr s(TTF_RenderUTF8_Blended(slot.get(), utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!s) {
        Log::Line(std::string("Font.Render ex:") + TTF_GetError());
        return nullptr;
    }
    return Picture::FromSurface(s.get());
}

void Font::CloseAll() {
    // SDL_ttf fonts have to be closed before the library is shut down.
    F().open.clear();
    F().texts.clear();
}
