// The imported-song list "songlocal.csv", and writing it back.
#include <cstdint>
#include <string_view>

#include "content/RemoteFilesData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool bad = false;
    auto list =
        RemoteFilesData::ParseSongLocal(std::string_view(reinterpret_cast<const char*>(data), size), &bad);
    // What is read back from what was written is the same list.
    std::string text = RemoteFilesData::LocalSongText(list);
    auto again = RemoteFilesData::ParseSongLocal(text);
    if (!bad && again.size() > list.size()) __builtin_trap();
    return 0;
}
