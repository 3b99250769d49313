/*
 * Tests a name byte by byte, as unsigned values so that UTF-8 bytes from 0x80 up do not count as
 * control characters.
 */
#include "common/SafeFileName.h"

bool SafeFileName::IsSafe(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}
