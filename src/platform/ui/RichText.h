#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

// A stretch of text with one style.
struct RichRun {
    std::string text;
    Color color;
    float size = 0;
    bool bold = false;
    bool operator==(const RichRun&) const = default;
};

// The markup the game's texts use: <color='#RRGGBB'>..</color> (also #RRGGBBAA, unquoted or
// double-quoted, and a few colour names), <size=N>..</size>, <b>..</b>. Tags nest. Anything else
// that looks like a tag, and a closing tag with nothing open, stays as text.
class RichText {
public:
    static std::vector<RichRun> Parse(std::string_view text, Color baseColor, float baseSize, bool baseBold);
    // The text without its tags.
    static std::string Strip(std::string_view text);
    // "#RRGGBB" or "#RRGGBBAA" (or a colour name) to a colour; false when it is neither.
    static bool ParseColor(std::string_view value, Color& out);
};
