#pragma once
#include <string>
#include <string_view>

// The device's language, named in English as the game's language table names its columns
// ("English", "French", "ChineseSimplified", ...; "Unknown" when not known).
class DeviceLanguage {
  public:
    // From the environment: LC_ALL, then LC_MESSAGES, then LANG (the POSIX order).
    static std::string Get();
    // Name of a locale text such as "pt_BR.UTF-8", "ru", "zh_TW"; plain Chinese stays "Chinese".
    static std::string FromLocale(std::string_view locale);
};
