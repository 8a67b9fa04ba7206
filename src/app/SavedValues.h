#pragma once

#include <optional>
#include <string>
#include <vector>

namespace curbside {

class SqlitePreferences;

/// Every value saved in both stores, as the script lines that write them again (`pref plain
/// int|string KEY VALUE`, `pref obscured int|float KEY VALUE`), so that a recorded session
/// replays from the progress it started with in a fresh data folder, and as the `expect pref`
/// lines that check what a session changed. Floats are written so that they read back to the
/// same bits.
class SavedValues {
  public:
    /// One saved value.
    struct Saved {
        std::string store;  ///< "plain" or "obscured"
        std::string type;   ///< "int", "string" or "float"
        std::string key;
        /// The value as a script word (`3`, `"239,49,57"`, `0.10000000149011612`); none for a
        /// text a script line cannot hold (a line break).
        std::optional<std::string> word;

        bool operator==(const Saved&) const = default;
    };

    /// The values, plain store first, each store in key order. The keys are listed from the
    /// stores' file (docs/SAVED_DATA.md); the values are read as the game reads them, so a
    /// value that fails its check is left out, as the game would not see it.
    static std::vector<Saved> read(SqlitePreferences& prefs);
    /// The line that writes `value` again, or a comment naming a text no line can hold.
    static std::string prefLine(const Saved& value);
    /// prefLine of every value read().
    static std::vector<std::string> prefLines(SqlitePreferences& prefs);
    /// `expect pref` lines for every value that `after` holds differently from `before`: a
    /// new or changed value, or `missing` for one that went; a comment for a changed text no
    /// line can hold. The obscured "ToplamPara" (the coins, which a recording always expects)
    /// is left out.
    static std::vector<std::string> changes(const std::vector<Saved>& before,
                                            const std::vector<Saved>& after);
};

}  // namespace curbside
