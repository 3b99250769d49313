// The deployment file and --set overrides: the first line of the input is KEY=VALUE, the rest is
// the file's text.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/DeploySettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto nl = input.find('\n');
    std::string_view set = input.substr(0, nl);
    std::string_view file = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
    std::string error;
    DeploySettings::Clear();
    DeploySettings::LoadText(file, "deploy.json", error);
    auto eq = set.find('=');
    if (eq != std::string_view::npos) {
        std::string key(set.substr(0, eq)), value(set.substr(eq + 1));
        DeploySettings::Set(key, value, error);
        DeploySettings::GetString(key);
        DeploySettings::GetFloat(key);
        DeploySettings::GetInt(key);
        DeploySettings::GetBool(key);
    }
    return 0;
}
