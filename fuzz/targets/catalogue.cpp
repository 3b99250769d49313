// The song catalogue reader (a JSON list of song records from the content server).
#include <cstdint>
#include <exception>
#include <string_view>

#include "content/RemoteFilesData.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    try {
        auto list =
            RemoteFilesData::ParseCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& song : list)
            if (song->bmp != 0 && (song->bmp < Item::kMinBmp || song->bmp > Item::kMaxBmp)) __builtin_trap();
    } catch (const std::exception&) {
        // Not a catalogue: refused with an error, which is what must happen.
    }
    return 0;
}
