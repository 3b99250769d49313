/*
 * Finds the font files, opens them at the sizes asked for and picks, for a character, the first
 * family that has its glyph. Init fills the family list once; after that Open loads files on
 * demand and keeps each handle in a table. That table owns the fonts, so pointers handed out are
 * valid only until Shutdown, which also lets Init run afresh.
 */
#include "platform/ui/UiFontLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace {
struct FontCloser {
    void operator()(TTF_Font* f) const {
        if (f) TTF_CloseFont(f);
    }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

struct FaceFiles {
    std::string regular, bold;
};

// Set on the first attempt even if it fails, so later Init calls return the same answer without
// searching again.
bool g_inited = false;
bool g_ready = false;
// True only when Init itself started SDL_ttf; Shutdown leaves it running otherwise.
bool g_ttfOwned = false;
std::vector<FaceFiles> g_faces;  // [0] is the main family
std::map<std::tuple<std::size_t, int, bool>, FontPtr> g_open;
std::map<std::pair<char32_t, bool>, std::size_t> g_faceOfChar;  // per code point: first face that has it

void AddFolder(const std::filesystem::path& dir, std::vector<FaceFiles>& faces) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        auto ext = e.path().extension().string();
        if (ext == ".ttf" || ext == ".otf") names.push_back(e.path().filename().string());
    }
    // Directory order is unspecified; sorting fixes the order of the families, and with it which
    // one wins for a shared character.
    std::sort(names.begin(), names.end());
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    auto path = [&](const std::string& n) { return (dir / n).string(); };
    if (faces.empty() && has("NotoSans-Regular.ttf"))
        faces.push_back({path("NotoSans-Regular.ttf"), has("NotoSans-Bold.ttf") ? path("NotoSans-Bold.ttf") : ""});
    for (auto& n : names) {
        // Every "-Regular" file is a family; its "-Bold" sibling is used for bold.
        auto pos = n.find("-Regular.");
        if (pos == std::string::npos || n == "NotoSans-Regular.ttf") continue;
        // pos + 8 skips "-Regular" but keeps the dot, so Foo-Regular.ttf looks for Foo-Bold.ttf.
        std::string boldName = n.substr(0, pos) + "-Bold" + n.substr(pos + 8);
        faces.push_back({path(n), has(boldName) ? path(boldName) : ""});
    }
}
}  // namespace

bool UiFontLibrary::Init() {
    if (g_inited) return g_ready;
    g_inited = true;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log::Line(std::string("UiFontLibrary.Init ex:") + TTF_GetError());
            return false;
        }
        g_ttfOwned = true;
    }
    std::vector<FaceFiles> faces;
    AddFolder(std::filesystem::path(Files::AssetsDir()) / "fonts", faces);
    if (faces.empty() || faces[0].regular.find("NotoSans-Regular") == std::string::npos) {
        // Without the bundled family: the system's Noto fonts, as a developer fallback.
        std::vector<FaceFiles> sys;
        AddFolder("/usr/share/fonts/truetype/noto", sys);
        // Placed in front so that index 0 is the system's main family, while any bundled fonts
        // stay as later choices.
        faces.insert(faces.begin(), sys.begin(), sys.end());
    }
    g_faces = std::move(faces);
    // Opening one size proves that the main family can be loaded, not just that its file is there.
    g_ready = !g_faces.empty() && Open(0, 16, false) != nullptr;
    if (!g_ready) Log::Line("UiFontLibrary.Init ex:no font in " + Files::AssetsDir() + "/fonts");
    return g_ready;
}

bool UiFontLibrary::Ready() { return g_ready; }

TTF_Font* UiFontLibrary::Open(std::size_t face, int px, bool bold) {
    if (face >= g_faces.size()) return nullptr;
    // Clamped before the key is made, so sizes 512 and 600 share one entry.
    px = std::clamp(px, 1, 512);
    auto key = std::make_tuple(face, px, bold);
    auto it = g_open.find(key);
    if (it != g_open.end()) return it->second.get();
    const FaceFiles& f = g_faces[face];
    bool synthetic = bold && f.bold.empty();
    const std::string& file = bold && !f.bold.empty() ? f.bold : f.regular;
    FontPtr font(TTF_OpenFont(file.c_str(), px));
    if (!font) {
        Log::Line("UiFontLibrary.Open ex:" + file + " " + TTF_GetError());
    } else {
        // Without a bold file, SDL_ttf thickens the regular one.
        if (synthetic) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
        TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    }
    TTF_Font* raw = font.get();
    // A failed open is stored as null too, so a bad file is tried and logged once per size and
    // weight.
    g_open[key] = std::move(font);
    return raw;
}

TTF_Font* UiFontLibrary::Primary(int px, bool bold) { return Open(0, px, bold); }

TTF_Font* UiFontLibrary::FontFor(char32_t cp, int px, bool bold) {
    if (!g_ready) return nullptr;
    // The weight is part of the key because a family's bold file may cover other characters than
    // its regular one.
    auto key = std::make_pair(cp, bold);
    auto it = g_faceOfChar.find(key);
    std::size_t face = 0;
    if (it != g_faceOfChar.end()) {
        face = it->second;
    } else {
        // Coverage does not depend on the size: probe at one size and remember.
        face = 0;
        // Control characters skip the probing and take the main family, as does a character that
        // no family has.
        if (cp >= 0x20) {
            for (std::size_t i = 0; i < g_faces.size(); ++i) {
                TTF_Font* f = Open(i, 16, bold);
                if (f && TTF_GlyphIsProvided32(f, cp)) {
                    face = i;
                    break;
                }
            }
        }
        g_faceOfChar[key] = face;
    }
    TTF_Font* f = Open(face, px, bold);
    // The chosen file may fail to open at this size; the main family then stands in.
    return f ? f : Open(0, px, bold);
}

void UiFontLibrary::Shutdown() {
    // Clearing the table closes the fonts, which must happen before TTF_Quit.
    g_open.clear();
    g_faceOfChar.clear();
    g_faces.clear();
    if (g_ttfOwned && TTF_WasInit()) TTF_Quit();
    g_ttfOwned = false;
    g_inited = g_ready = false;
}
