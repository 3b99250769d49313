/*
 * Works out an English language name from the locale variables of the environment. Get picks the
 * first variable that holds a text and FromLocale splits that into language and region, then looks
 * the language up in kNames. Chinese is settled before the lookup, because its name depends on the
 * region as well.
 */
#include "platform/core/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace {
// Codes are lower case, as FromLocale compares them after lowering; several codes may share one
// name, such as nb, nn and no.
constexpr std::pair<std::string_view, std::string_view> kNames[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
    {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},
    {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
};
}  // namespace

std::string DeviceLanguage::FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::size_t end = locale.find_first_of(".@");
    // "pt_BR.UTF-8" is cut to "pt_BR" here and split into "pt" and "BR" below; without a separator
    // the whole text is the language.
    std::string_view base = locale.substr(0, end);
    std::size_t sep = base.find_first_of("_-");
    std::string lang, region;
    // The cast matters because tolower is undefined for negative char values.
    for (char c : base.substr(0, sep)) lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (sep != std::string_view::npos)
        for (char c : base.substr(sep + 1))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // "C.UTF-8" also lands here, since its codeset is already gone.
    if (lang == "c" || lang == "posix") return "English";
    if (lang == "zh") {
        // The part after the separator may be a territory or a script; it is upper case by now, so
        // "zh-Hant" matches.
        if (region == "TW" || region == "HK" || region == "MO" || region == "HANT")
            return "ChineseTraditional";
        if (region == "CN" || region == "SG" || region == "HANS") return "ChineseSimplified";
        return "Chinese";
    }
    for (const auto& [code, name] : kNames)
        if (lang == code) return std::string(name);
    return "Unknown";
}

std::string DeviceLanguage::Get() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset, but the first filled one decides, even if its
        // language comes out as "Unknown".
        if (v && *v) return FromLocale(v);
    }
    return "English";
}
