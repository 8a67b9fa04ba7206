#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace curbside {

/// The text table and the current language: one per run, made on first use. It lives as a
/// component on a persistent object of its own, so it outlives every scene.
class LocalizationManager : public Component {
  public:
    static void bind(Registry& registry);

    static constexpr std::string_view chinese = "zh";
    static constexpr std::string_view english = "en";

    static inline Ref<LocalizationManager> _instance;

    std::string language = "zh";  ///< current language code
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> dic1;  ///< Chinese
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> dic2;  ///< English

    /// The manager, made on first use: loads "My/lang", settles "lang" on a first run, and
    /// applies the stored language.
    static LocalizationManager& GetInstance(Engine& engine);

    /// Sets the language and stores it under "lang".
    void setLang(const std::string& lan);
    /// The text for `key` in the current language (Chinese for "zh", English otherwise), or
    /// null when the key is absent. No allocation: labels call this every frame.
    const std::string* GetValue(std::string_view key) const;

    /// Fills the two maps from the table text: one line per key, "key=Chinese=English".
    void loadTable(std::string_view table);
    /// Why a text table cannot be read ("is empty", "is not UTF-8 text (byte 0)", "has no line
    /// of the form key=Chinese=English"), or "".
    static std::string tableFault(std::string_view table);
};

}  // namespace curbside
