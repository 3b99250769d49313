// The mp3 decoder on bytes (a downloaded or imported song file).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/Mp3Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    Mp3Decoder::DecodeBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mp3", &error);
    return 0;
}
