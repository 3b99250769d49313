#pragma once
#include <string>
#include <string_view>

// Escapes every byte of text for an address, except letters, digits, "-._~" and the
// characters of keep ("/" for a path, nothing for a query value).
std::string UrlEscape(std::string_view text, std::string_view keep = "");
