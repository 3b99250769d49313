// The backup record restored from the cloud (the player's gameData), applied to a settings store
// in memory. The first line gives the board scores the profile holds ("board=score" pairs).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "progress/UserEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    UserEntry e;
    auto nl = text.find('\n');
    if (nl != std::string::npos) {
        std::string head = text.substr(0, nl);
        for (std::size_t at = 0; at < head.size();) {
            auto end = head.find(' ', at);
            if (end == std::string::npos) end = head.size();
            auto eq = head.find('=', at);
            if (eq != std::string::npos && eq < end) e.scores[head.substr(at, eq - at)] = std::atoi(head.c_str() + eq + 1);
            at = end + 1;
        }
        text = text.substr(nl + 1);
    }
    e.gameData = text;
    e.RestoreGameData();
    SettingsStore::DeleteAll();
    return 0;
}
