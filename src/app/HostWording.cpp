/*
 * Finds the key of a Chinese text by searching the table's values, then returns that key's text in
 * the current language.
 */
#include "app/HostWording.h"

#include "localization/LocalizationManager.h"

namespace curbside {

std::string HostWording::of(Engine& engine, std::string_view text) {
    const LocalizationManager& table = LocalizationManager::GetInstance(engine);
    if (table.language == LocalizationManager::chinese) return std::string(text);
    // Tips come seldom: a walk over the table is cheap enough.
    for (const auto& [key, chinese] : table.dic1) {
        if (chinese != text) continue;
        const std::string* shown = table.GetValue(key);
        // Leaving the loop returns the text as it came; later entries with the same Chinese are
        // not tried.
        if (!shown) break;
        std::string out;
        for (std::size_t i = 0; i < shown->size(); ++i) {
            // A line break mark becomes a space, so "a@@b" reads "a b".
            if (shown->compare(i, 2, "@@") == 0) {
                out += ' ';
                ++i;
            } else {
                out += (*shown)[i];
            }
        }
        return out;
    }
    return std::string(text);
}

}  // namespace curbside
