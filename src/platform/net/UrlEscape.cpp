/*
 * Percent-encodes text byte by byte, with upper-case hex digits.
 */
#include "platform/net/UrlEscape.h"

#include <cctype>

std::string UrlEscape(std::string_view text, std::string_view keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned keeps bytes above 127 valid for isalnum and as indexes into hex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: a space, 0x20, gives "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
