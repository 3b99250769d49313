// Base64: decoding any text, and the round trip of any bytes.
#include "common/Base64.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Base64::Decode(bytes);
    auto back = Base64::Decode(Base64::Encode(bytes));
    if (!back || *back != bytes) __builtin_trap();
    return 0;
}
