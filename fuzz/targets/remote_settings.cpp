// The remote settings document and the typed reads of its values.
#include <cstdint>
#include <string>
#include <string_view>

#include "content/RemoteVariables.h"
#include "platform/core/Log.h"
#include "platform/core/TextNumber.h"
#include "platform/net/RemoteSettings.h"

// Feeds the raw bytes to the document reader, then runs each value through all four text parsers
// whatever its key; results are dropped, so a failure shows only as a crash or uncaught exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs once per process, on the first input, before any parsing.
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    std::string error;
    auto values =
        RemoteSettings::ReadDocument(std::string_view(reinterpret_cast<const char*>(data), size), error);
    // A refused document is an ordinary outcome, not a finding.
    if (!values) return 0;
    for (const auto& [key, text] : *values) {
        TextNumber::ToInt(text);
        TextNumber::ToFloat(text);
        RemoteVariables::ParseFloat2(text);
        RemoteSettings::IsRemoteAddress(text);
    }
    return 0;
}
