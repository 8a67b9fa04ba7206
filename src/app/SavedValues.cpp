#include "app/SavedValues.h"

#include <sqlite3.h>

#include "app/ScriptWords.h"
#include "platform/storage/SqlitePreferences.h"

namespace curbside {

namespace {

// The keys of one table of the stores' file, in key order; none when the file cannot be read
// (the stores then live in memory and hold only what this session wrote, which a snapshot
// taken before launch does not need).
std::vector<std::string> keysOf(const std::filesystem::path& file, const char* table) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return keys;
    }
    std::string sql = std::string("SELECT key FROM ") + table + " ORDER BY key";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            if (auto* text = sqlite3_column_text(statement, 0))
                keys.emplace_back(reinterpret_cast<const char*>(text),
                                  std::size_t(sqlite3_column_bytes(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return keys;
}

}  // namespace

std::vector<std::string> SavedValues::prefLines(SqlitePreferences& prefs) {
    std::vector<std::string> lines;
    PlainPreferenceStore& plain = prefs.plain();
    for (const std::string& key : keysOf(prefs.file(), "plain")) {
        if (!ScriptWords::representable(key)) continue;
        std::string k = ScriptWords::word(key);
        switch (plain.kindOf(key)) {
            case PrefKind::Int:
                lines.push_back("pref plain int " + k + " " + std::to_string(plain.getInt(key, 0)));
                break;
            case PrefKind::String: {
                std::string value = plain.getString(key, "");
                // A line break has no way into a script line: said, and left out.
                if (!ScriptWords::representable(value))
                    lines.push_back("# pref plain string " + k +
                                    ": holds a line break, which a script cannot write");
                else
                    lines.push_back("pref plain string " + k + " " + ScriptWords::quoted(value));
                break;
            }
            default:
                break;
        }
    }
    ObscuredPreferenceStore& obscured = prefs.obscured();
    for (const std::string& key : keysOf(prefs.file(), "obscured")) {
        if (!ScriptWords::representable(key)) continue;
        std::string k = ScriptWords::word(key);
        switch (obscured.kindOf(key)) {
            case PrefKind::Int:
                lines.push_back("pref obscured int " + k + " " +
                                std::to_string(obscured.getInt(key)));
                break;
            case PrefKind::Float:
                lines.push_back("pref obscured float " + k + " " +
                                ScriptWords::number(obscured.getFloat(key)));
                break;
            default:
                break;
        }
    }
    return lines;
}

}  // namespace curbside
