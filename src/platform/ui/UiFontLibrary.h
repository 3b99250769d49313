#pragma once
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The UI's fonts: the bundled Noto Sans (regular and bold) first, then the other fonts in the
// fonts folder for the scripts it lacks. Fonts are opened once per pixel size.
class UiFontLibrary {
public:
    // Font files (regular, bold, fallbacks) found in the assets' fonts folder, else the system's
    // Noto folder. False, with a log line, when there is no usable font.
    static bool Init();
    static bool Ready();

    // The font to draw this code point with at the pixel size (bold where the family has it).
    static TTF_Font* FontFor(char32_t codepoint, int pixelSize, bool bold);
    static TTF_Font* Primary(int pixelSize, bool bold);

    // Closes every font (tests, end of process).
    static void Shutdown();

private:
    static TTF_Font* Open(std::size_t face, int pixelSize, bool bold);
};
