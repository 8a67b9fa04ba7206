#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace curbside {

/// On a phone the host application answers which distribution channel the game runs in, and
/// the channel chooses the interface's language. On the desktop the program is its own host,
/// so the player's language decides the channel: a Chinese desktop keeps the phone's default
/// channel, any other gets the overseas one, whose language is English.
struct DesktopLanguage {
    /// The channel a Chinese player's game answers (the host stand-in's default).
    static constexpr std::string_view kChineseChannel = "xiaomi";
    /// The channel whose interface is English.
    static constexpr std::string_view kEnglishChannel = "overseas";

    /// "zh" or "en" from the locale settings as the C library ranks them: the first set of
    /// LC_ALL, LC_MESSAGES and LANG; "zh" only when that one names Chinese ("zh_CN.UTF-8",
    /// "zh_TW", "zh"), English otherwise (also with none set, or "C").
    static std::string fromLocale(const char* lcAll, const char* lcMessages, const char* lang);
    /// The same from this process's environment.
    static std::string fromEnvironment();
    /// The language a `--language` value chooses: "zh" or "en" (also "chinese", "english", any
    /// case); nothing for anything else.
    static std::optional<std::string> parse(std::string_view value);
    /// The channel the host answers for a language.
    static std::string channelFor(std::string_view language);
};

}  // namespace curbside
