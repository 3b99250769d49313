#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Dotted version numbers of two to four whole-number parts ("2.0", "4.1.3"), compared part by
// part from the left; a missing part counts below 0, so "2.1" < "2.1.0".
class DottedVersion {
  public:
    static std::optional<std::vector<int>> Parse(std::string_view text);
    // A malformed text reads as 0.0, so it is older than any real version.
    static std::vector<int> ParseOrZero(std::string_view text);
    // -1, 0 or 1.
    static int Compare(std::string_view a, std::string_view b);
    static bool Less(std::string_view a, std::string_view b) { return Compare(a, b) < 0; }
    // The version as read ("04.1" shows as 4.1; a malformed text as 0.0).
    static std::string Show(std::string_view text);
};
