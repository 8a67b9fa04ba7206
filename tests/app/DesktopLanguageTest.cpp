// The desktop's language chooses the channel the game's host answers, and with it the
// interface's language.
#include "app/DesktopLanguage.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

TEST(DesktopLanguageTest, TheFirstLocaleSettingSetDecidesAndOnlyChineseKeepsChinese) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, "zh_TW", "zh"},
        {nullptr, nullptr, "zh", "zh"},
        {nullptr, nullptr, "en_GB.UTF-8", "en"},
        {nullptr, nullptr, "de_DE.UTF-8", "en"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {"", "", "", "en"},
        {"zulu_ZA", nullptr, nullptr, "en"},                  // "zu", not Chinese
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en"},  // LC_ALL over the rest
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh"},        // LC_MESSAGES over LANG
        {"", "en_US.UTF-8", "zh_CN.UTF-8", "en"},             // an empty one does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " +
                     (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(DesktopLanguage::fromLocale(c.lcAll, c.lcMessages, c.lang), c.language);
    }
}

TEST(DesktopLanguageTest, TheOptionNamesALanguageAndEachLanguageHasItsChannel) {
    EXPECT_EQ(DesktopLanguage::parse("zh"), "zh");
    EXPECT_EQ(DesktopLanguage::parse("EN"), "en");
    EXPECT_EQ(DesktopLanguage::parse("Chinese"), "zh");
    EXPECT_EQ(DesktopLanguage::parse("fr"), std::nullopt);
    EXPECT_EQ(DesktopLanguage::parse(""), std::nullopt);
    EXPECT_EQ(DesktopLanguage::channelFor("zh"), "xiaomi");
    EXPECT_EQ(DesktopLanguage::channelFor("en"), "overseas");
}

}  // namespace
}  // namespace curbside
