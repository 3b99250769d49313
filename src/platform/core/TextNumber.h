#pragma once
#include <optional>
#include <string_view>

// Strict text-to-number conversion for values that arrive as text (deployment overrides, remote
// settings). The whole text must be the number; blanks around it are allowed, nothing else.
class TextNumber {
public:
    // A whole decimal number that fits in 32 bits: "42", "-7", " 3 ". Not "3.0", "1e3", "0x10".
    static std::optional<int> ToInt(std::string_view text);
    // A finite decimal number: "2.5", "-0.25", "1e-3", "7". Not "inf", "nan", "0x1p3", "2,5".
    static std::optional<float> ToFloat(std::string_view text);
};
