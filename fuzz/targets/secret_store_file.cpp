// The secret store's file: as found on the disk (any bytes, under a fixed key) and as a box that
// opens but holds anything.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/store/SecretStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    static const std::string key(32, 'k');
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& box : {std::string(bytes), SecretStore::Seal(bytes, key)}) {
        auto entries = SecretStore::OpenEntries(box, key);
        if (!entries.is_object()) __builtin_trap();
        for (auto& [name, value] : entries.items())
            if (!value.is_string()) __builtin_trap();
    }
    // A key of the wrong size opens nothing.
    if (!SecretStore::OpenEntries(SecretStore::Seal("{\"a\":\"b\"}", key), bytes.substr(0, 31)).empty()) __builtin_trap();
    return 0;
}
