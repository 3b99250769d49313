#include "platform/ui/UiText.h"

#include <SDL.h>

#include <cmath>

#include "platform/ui/RichText.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiFontLibrary.h"
#include "platform/ui/UiTextLayout.h"

namespace {
int HorizontalAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return 0;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return 2;
        default:
            return 1;
    }
}
int VerticalAlign(TextAnchor a) {  // 0 top, 1 middle, 2 bottom
    return static_cast<int>(a) / 3;
}
}  // namespace

float UiText::Fit(float ppu, int wrapWidth, int boxWidth, int boxHeight, UiTextLayout& layout) const {
    Color base{color.r, color.g, color.b, 1};  // alpha is applied when drawing, so fades cost nothing
    float size = fontSize;
    // Small steps: a long word in a tight label keeps nearly all the size it can have.
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::vector<RichRun> runs;
        if (richText)
            runs = RichText::Parse(text, base, fontSize, bold);
        else
            runs.push_back({text, base, fontSize, bold});
        // Every run shrinks by the same factor, <size> runs included (parsing at the shrunk size
        // and then scaling as well shrank plain text twice).
        if (size != fontSize)
            for (auto& r : runs) r.size = r.size * size / fontSize;
        layout.Build(runs, ppu, wrapWidth, lineSpacing);
        bool fits = layout.height() <= boxHeight && layout.width() <= boxWidth && !layout.brokeWord();
        if (!bestFit || fits || size <= minSize) break;
        size = std::fmax(minSize, size * 0.96f);
    }
    return size;
}

SdlSurfacePtr UiText::Rasterise(float ppu, int wrapWidth, int boxWidth, int boxHeight, int align) const {
    UiTextLayout layout;
    Fit(ppu, wrapWidth, boxWidth, boxHeight, layout);
    return layout.Render(align);
}

float UiText::FittedSize(float w, float h) const {
    if (text.empty() || !UiFontLibrary::Init()) return fontSize;
    constexpr float kPpu = 4;  // as PreferredSize measures
    UiTextLayout layout;
    int bw = static_cast<int>(std::lround(w * kPpu)), bh = static_cast<int>(std::lround(h * kPpu));
    return Fit(kPpu, wrap ? bw : 0, bw, bh, layout);
}

Vector2 UiText::PreferredSize(float maxWidth) const {
    if (text.empty() || !UiFontLibrary::Init()) return {};
    constexpr float kPpu = 4;  // measured finely, then back to units
    std::vector<RichRun> runs;
    if (richText)
        runs = RichText::Parse(text, color, fontSize, bold);
    else
        runs.push_back({text, color, fontSize, bold});
    UiTextLayout layout;
    layout.Build(runs, kPpu, maxWidth > 0 ? static_cast<int>(maxWidth * kPpu) : 0, lineSpacing);
    return {layout.width() / kPpu, layout.height() / kPpu};
}

void UiText::Draw(UiDrawContext& ctx, const UiNode& node) {
    if (text.empty() || !UiFontLibrary::Init()) return;
    Color c = DrawnColor(node.alpha);
    if (c.a <= 0) return;
    float ppu = ctx.pixelsPerUnit();
    UiRect local = node.drawFrame.rect;  // unscaled: a scale animation never re-wraps the text

    UiDrawContext::TextStyle st;
    st.size = fontSize;
    st.minSize = minSize;
    st.lineSpacing = lineSpacing;
    st.ppu = ppu;
    st.r = color.r;
    st.g = color.g;
    st.b = color.b;
    st.boxWidth = static_cast<int>(std::lround(local.w * ppu));
    st.boxHeight = static_cast<int>(std::lround(local.h * ppu));
    st.wrapWidth = wrap ? st.boxWidth : 0;
    st.align = HorizontalAlign(alignment);
    st.bold = bold;
    st.rich = richText;
    st.bestFit = bestFit;

    UiDrawContext::TextPicture pic;
    if (!ctx.CachedText(*this, st, pic))
        pic = ctx.StoreText(*this, st, Rasterise(ppu, st.wrapWidth, st.boxWidth, st.boxHeight, st.align));
    if (!pic.texture) return;

    // Pixel size as drawn (a scale tween stretches the picture, no new rasterisation).
    const Vector2& s = node.drawFrame.scale;
    float wUnits = pic.width / ppu * s.x, hUnits = pic.height / ppu * s.y;
    UiRect box = node.drawFrame.CanvasRect();
    int h = HorizontalAlign(alignment), v = VerticalAlign(alignment);
    float x = h == 0 ? box.x : h == 1 ? box.x + (box.w - wUnits) * 0.5f : box.xMax() - wUnits;
    float y = v == 0 ? box.yMax() - hUnits : v == 1 ? box.y + (box.h - hUnits) * 0.5f : box.y;
    SDL_FRect px = ctx.ToPixels({x, y, wUnits, hUnits});
    // Whole pixels: a 1:1 picture on pixel boundaries stays sharp.
    px.x = std::round(px.x);
    px.y = std::round(px.y);
    if (s.x == 1 && s.y == 1) {
        px.w = static_cast<float>(pic.width);
        px.h = static_cast<float>(pic.height);
    }
    auto to8 = [](float v) { return static_cast<Uint8>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // The rim in its colour under the letters, made once per text (sixteen shifted copies of
        // the letters drawn each frame were a third of the play HUD's pixels).
        int pad = 0;
        if (SDL_Texture* rim = ctx.TextRim(*this, outlineWidth * ppu, pad)) {
            SDL_FRect o{px.x - pad * s.x, px.y - pad * s.y, px.w + 2 * pad * s.x, px.h + 2 * pad * s.y};
            ctx.CopyTexture(rim, ~pic.key ^ static_cast<std::uint64_t>(std::lround(outlineWidth * 1024)), o,
                            {to8(outlineColor.r), to8(outlineColor.g), to8(outlineColor.b), to8(c.a * outlineColor.a)});
        }
    }
    ctx.CopyTexture(pic.texture, pic.key, px, {to8(stateTint.r), to8(stateTint.g), to8(stateTint.b), to8(c.a)});
}
