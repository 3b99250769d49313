#pragma once
#include <optional>
#include <string>
#include <string_view>

// Standard-alphabet Base64 with '=' padding. Whitespace in encoded text is ignored on decoding,
// anything else outside the alphabet makes the decode fail.
class Base64 {
  public:
    static std::string Encode(std::string_view bytes);
    static std::optional<std::string> Decode(std::string_view text);
};
