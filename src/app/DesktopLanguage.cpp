/*
 * Reduces locale variables or a typed language name to "zh" or "en", and maps that to the channel
 * the host answers.
 */
#include "app/DesktopLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace curbside {

std::string DesktopLanguage::fromLocale(const char* lcAll, const char* lcMessages,
                                        const char* lang) {
    for (const char* setting : {lcAll, lcMessages, lang}) {
        // A variable set to an empty string counts as unset, so the next one in rank is asked.
        if (!setting || !*setting) continue;
        std::string_view s(setting);
        // The first set variable decides even when it is not Chinese. What follows "zh" must end
        // the language code: "zh_TW" matches, "zha" gives "en".
        return s.size() >= 2 && s.substr(0, 2) == "zh" &&
                       (s.size() == 2 || s[2] == '_' || s[2] == '.' || s[2] == '@')
                   ? "zh"
                   : "en";
    }
    return "en";
}

std::string DesktopLanguage::fromEnvironment() {
    return fromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<std::string> DesktopLanguage::parse(std::string_view value) {
    std::string v(value);
    std::transform(v.begin(), v.end(), v.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (v == "zh" || v == "chinese") return "zh";
    if (v == "en" || v == "english") return "en";
    return std::nullopt;
}

std::string DesktopLanguage::channelFor(std::string_view language) {
    return std::string(language == "zh" ? kChineseChannel : kEnglishChannel);
}

}  // namespace curbside
