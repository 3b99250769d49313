/*
 * Reads an int or a float from text by trimming blanks, dropping one leading plus and letting
 * from_chars parse the rest, which ignores the locale. A value counts only when the parser
 * consumed each remaining character; otherwise the answer is nullopt.
 */
#include "platform/core/TextNumber.h"

#include <charconv>
#include <cmath>

namespace {
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes '-' but not '+'.
std::string_view SkipPlus(std::string_view s) {
    // "+-5" must stay refused: without the sign check the plus would go and "-5" would pass.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}
}  // namespace

std::optional<int> TextNumber::ToInt(std::string_view text) {
    std::string_view s = SkipPlus(Trim(text));
    if (s.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // "3.0" parses as 3 but stops at the point, so end falls short; "2147483648" sets ec because
    // it exceeds an int.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<float> TextNumber::ToFloat(std::string_view text) {
    std::string_view s = SkipPlus(Trim(text));
    if (s.empty()) return std::nullopt;
    // Only decimal digits may start the number (after a sign): rules out inf, nan and hex.
    std::size_t i = (s[0] == '-') ? 1 : 0;
    if (i >= s.size() || !((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) return std::nullopt;
    if (s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}
