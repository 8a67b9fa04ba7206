#pragma once

#include <string>
#include <vector>

namespace curbside {

class SqlitePreferences;

/// Every value saved in both stores, as the script lines that write them again (`pref plain
/// int|string KEY VALUE`, `pref obscured int|float KEY VALUE`), so that a recorded session
/// replays from the progress it started with in a fresh data folder. Floats are written so
/// that they read back to the same bits.
class SavedValues {
  public:
    /// The lines, plain store first, each store in key order. The keys are listed from the
    /// stores' file (docs/SAVED_DATA.md); the values are read as the game reads them, so a
    /// value that fails its check is left out, as the game would not see it.
    static std::vector<std::string> prefLines(SqlitePreferences& prefs);
};

}  // namespace curbside
