#pragma once
#include <string>

#include "platform/Picture.h"

// The game's font (Noto Sans, in assets/fonts), opened once per style and size.
class Font {
public:
    enum class Style { Regular, Bold };
    // White text on transparent pixels at `pixelSize`; nullptr with a log line when the font
    // cannot be opened. Empty text gives nullptr without a line.
    static PicturePtr Render(const std::string& utf8, int pixelSize, Style style = Style::Bold);
    static std::string FilePath(Style style);
    static void CloseAll();
};
