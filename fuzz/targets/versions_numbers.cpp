// Dotted versions and number texts: the input is split at its first newline into two texts.
#include <cstdint>
#include <string_view>

#include "common/DottedVersion.h"
#include "platform/core/TextNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto nl = input.find('\n');
    std::string_view a = input.substr(0, nl);
    std::string_view b = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
    int ab = DottedVersion::Compare(a, b), ba = DottedVersion::Compare(b, a);
    if (ab != -ba) __builtin_trap();  // an order both ways round
    DottedVersion::Show(a);
    TextNumber::ToInt(a);
    if (auto f = TextNumber::ToFloat(a); f && !(*f == *f)) __builtin_trap();  // never NaN
    return 0;
}
