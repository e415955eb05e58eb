/*
 * Checks how locale texts become language names, and that the description of the running machine
 * is filled in and repeatable.
 */
#include <gtest/gtest.h>

#include "platform/services/Device.h"

namespace {

TEST(Device, LanguageNamesFromLocaleTexts) {
    // In these cases the part after the language matters for Chinese alone: zh_CN is simplified,
    // zh_TW and zh-Hant are traditional, while pt_BR is plain Portuguese.
    const std::pair<const char*, const char*> cases[] = {
        {"tr_TR.UTF-8", "Turkish"},
        {"en_US.UTF-8", "English"},
        {"de", "German"},
        {"pt_BR", "Portuguese"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"hu_HU", "Hungarian"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(engine::language_name(locale), name) << locale;
}

TEST(Device, ThisMachineIsADesktopWithAStableIdentifier) {
    const engine::Device first = engine::Device::detect();
    EXPECT_EQ(first.type, "Desktop");
    EXPECT_FALSE(first.model.empty());
    EXPECT_FALSE(first.name.empty());
    EXPECT_FALSE(first.app_version.empty());
    // "Unknown" is a permitted answer; any other identifier must be 32 lowercase hexadecimal
    // digits.
    if (first.unique_id != "Unknown") {
        EXPECT_EQ(first.unique_id.size(), 32u);
        EXPECT_EQ(first.unique_id.find_first_not_of("0123456789abcdef"), std::string::npos)
            << first.unique_id;
    }
    // A second detection must agree, so the identifier cannot be made up on each call.
    EXPECT_EQ(engine::Device::detect().unique_id, first.unique_id);
}

}  // namespace
