#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/SdlPtr.h"
#include "platform/ui/RichText.h"

// Lays out styled runs into lines (hard breaks at "\n", soft breaks at spaces, or anywhere in a
// word too long for a line) and draws them into a picture. Everything here is in pixels.
class UiTextLayout {
public:
    struct Piece {
        std::string text;
        int run = 0;       // index into the runs
        int px = 0;        // pixel size
        int width = 0;
        bool space = false;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
        int ascent = 0;
        int height = 0;
        int skip = 0;  // the font's own line height, before the spacing
    };

    // Sizes of runs are canvas units; pixelsPerUnit turns them into pixels.
    // wrapWidth <= 0: no soft breaks.
    void Build(const std::vector<RichRun>& runs, float pixelsPerUnit, int wrapWidth, float lineSpacing);

    int width() const { return width_; }
    int height() const { return height_; }
    // True when a word too long for a line was broken inside.
    bool brokeWord() const { return brokeWord_; }
    const std::vector<Line>& lines() const { return lines_; }

    // The laid-out text as an RGBA picture (nullptr when empty); lines aligned 0 left, 1 centre,
    // 2 right. The caller frees it.
    SdlSurfacePtr Render(int align) const;

    static int Measure(const std::string& text, int px, bool bold);

private:
    std::vector<RichRun> runs_;
    std::vector<Line> lines_;
    int width_ = 0;
    int height_ = 0;
    bool brokeWord_ = false;
};
