/*
 * Reads dotted version texts into lists of whole numbers and works on those lists instead of on
 * the characters. Compare() and Show() both go through ParseOrZero(), so a malformed text acts as
 * 0.0 in either.
 */
#include "common/DottedVersion.h"

#include <charconv>

std::optional<std::vector<int>> DottedVersion::Parse(std::string_view text) {
    std::vector<int> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = text.find('.', start);
        std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Nine digits give at most 999999999, which fits a 32-bit int, so the from_chars result
        // needs no check. The empty test refuses "1..2" and "1.".
        if (part.empty() || part.size() > 9) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        int v = 0;
        std::from_chars(part.data(), part.data() + part.size(), v);
        parts.push_back(v);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

std::vector<int> DottedVersion::ParseOrZero(std::string_view text) {
    return Parse(text).value_or(std::vector<int>{0, 0});
}

int DottedVersion::Compare(std::string_view a, std::string_view b) {
    auto va = ParseOrZero(a), vb = ParseOrZero(b);
    for (std::size_t i = 0; i < 4; ++i) {
        // For "2.1" against "2.1.0" the third pair is -1 and 0, so the shorter one is less.
        int x = i < va.size() ? va[i] : -1;
        int y = i < vb.size() ? vb[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string DottedVersion::Show(std::string_view text) {
    std::string out;
    for (int v : ParseOrZero(text)) {
        if (!out.empty()) out += '.';
        out += std::to_string(v);
    }
    return out;
}
