/*
 * Fills the window's erase question from the text table, each text falling back on its own to the
 * default in EraseConfirm::Texts.
 */
#include "app/EraseTexts.h"

#include <string_view>

#include "localization/LocalizationManager.h"

namespace curbside {

namespace {

/// The table's text for `key` with its line breaks ("@@") as "\n"; `fallback` when it has none.
std::string text(const LocalizationManager& table, std::string_view key, std::string fallback) {
    const std::string* found = table.GetValue(key);
    if (!found) return fallback;
    std::string out;
    for (std::size_t i = 0; i < found->size(); ++i) {
        // compare() stops at the end of the string, so a lone last "@" does not match and is
        // copied. "a@@b" becomes "a", a line break and "b"; the extra step skips the second "@".
        if (found->compare(i, 2, "@@") == 0) {
            out += '\n';
            ++i;
        } else {
            out += (*found)[i];
        }
    }
    return out;
}

}  // namespace

EraseConfirm::Texts EraseTexts::of(Engine& engine) {
    const LocalizationManager& table = LocalizationManager::GetInstance(engine);
    EraseConfirm::Texts english;
    return {text(table, "erase.title", english.title),
            text(table, "erase.message", english.message),
            text(table, "erase.erase", english.erase), text(table, "erase.keep", english.keep)};
}

}  // namespace curbside
