/*
 * Checks how locale strings become English language names: encoding and modifier suffixes do not
 * matter, C and POSIX count as English, and Chinese is told apart by region only if one is given.
 */
#include <gtest/gtest.h>

#include "platform/core/DeviceLanguage.h"

TEST(DeviceLanguageTest, NamesLocalesInEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "French"},
        {"ru_RU.utf8", "Russian"},
        {"pt_BR", "Portuguese"},
        {"de", "German"},
        {"el_GR.UTF-8@euro", "Greek"},
        {"C", "English"},
        {"POSIX", "English"},
        {"C.UTF-8", "English"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"xx_YY", "Unknown"},
        {"", "Unknown"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(DeviceLanguage::FromLocale(locale), name) << locale;
}
