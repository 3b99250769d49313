// The tempo text of a song file's tag.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "audio/SuperpoweredSDK.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    SuperpoweredSDK::ParseBPM(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
