#pragma once

#include <string>

#include "platform/core/SdlPtr.h"
#include "platform/ui/UiGraphic.h"

// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text label. Sizes are canvas units; it is rasterised at the screen's pixel size, so it stays
// sharp. "\n" breaks lines; with wrap on, long lines break at spaces to fit the width.
// The drawn picture is cached and made again only when something it depends on changes.
class UiText : public UiGraphic {
public:
    UiText() { raycastTarget = false; }

    std::string text;
    float fontSize = 36;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;
    // Shrinks the text (down to minSize) until it fits its rectangle.
    bool bestFit = false;
    float minSize = 10;

    // A dark rim around the letters (canvas units; 0: none), so a light text stays readable over
    // light things passing under it. Exact for white text: the letters are drawn tinted.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 0.8f};

    void SetText(std::string t) { text = std::move(t); }

    // Size the text takes in canvas units, laid out to maxWidth (0: one line per "\n"); zero
    // without fonts. For fitting a box or a badge to its text.
    Vector2 PreferredSize(float maxWidth = 0) const;

    // The size the text is drawn at in a box of w x h units: fontSize, or with bestFit the largest
    // size (within a few percent, not below minSize) at which it fits without breaking a word.
    float FittedSize(float w, float h) const;

    void Draw(UiDrawContext& ctx, const UiNode& node) override;

private:
    // The text laid out and drawn at ppu pixels per unit (a new picture, or null when empty).
    SdlSurfacePtr Rasterise(float ppu, int wrapWidth, int boxWidth, int boxHeight, int align) const;
    float Fit(float ppu, int wrapWidth, int boxWidth, int boxHeight, class UiTextLayout& layout) const;
};
