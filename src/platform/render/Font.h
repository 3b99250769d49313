#pragma once
#include <string>

#include "platform/render/Picture.h"

// The game's font (Noto Sans, in assets/fonts), opened once per style and size.
class Font {
public:
    enum class Style { Regular, Bold };
    // White text on transparent pixels at `pixelSize`; nullptr with a log line when the font
    // cannot be opened. Empty text gives nullptr without a line. The same text at the same size
    // gives the same picture (kept for the process), so callers must not change its pixels.
    static PicturePtr Render(const std::string& utf8, int pixelSize, Style style = Style::Bold);
    static PicturePtr RenderUncached(const std::string& utf8, int pixelSize, Style style = Style::Bold);
    static std::string FilePath(Style style);
    static void CloseAll();
};
