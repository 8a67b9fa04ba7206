/*
 * Turns the two preference stores into script lines. read() takes the list of keys from the
 * stores' file by SQL but fetches each value through the store objects, and prefLine() makes a
 * `pref` line of each result. changes() compares two such lists taken at different times and
 * writes `expect pref` lines. Nothing is kept between calls: the caller holds the lists.
 */
#include "app/SavedValues.h"

#include <sqlite3.h>

#include <algorithm>

#include "app/ScriptWords.h"
#include "core/PrefKeys.h"
#include "platform/storage/SqlitePreferences.h"

namespace curbside {

namespace {

// The keys of one table of the stores' file, in key order; none when the file cannot be read
// (the stores then live in memory and hold only what this session wrote, which a snapshot
// taken before launch does not need).
std::vector<std::string> keysOf(const std::filesystem::path& file, const char* table) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    // SQLite usually hands out a handle even when opening fails, so that path closes it too.
    // Opening read-only also means that a missing file is not created.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return keys;
    }
    // An SQL parameter cannot stand for a table name, so the name is joined in as text; the
    // callers pass fixed literals.
    std::string sql = std::string("SELECT key FROM ") + table + " ORDER BY key";
    sqlite3_stmt* statement = nullptr;
    // The length is passed with the text, so a key holding a zero byte stays whole. When the
    // statement cannot be prepared, for instance because the table is missing, the list stays
    // empty.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            if (auto* text = sqlite3_column_text(statement, 0))
                keys.emplace_back(reinterpret_cast<const char*>(text),
                                  std::size_t(sqlite3_column_bytes(statement, 0)));
    // The statement goes first: sqlite3_close() refuses a connection that still has one open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return keys;
}

}  // namespace

std::vector<SavedValues::Saved> SavedValues::read(SqlitePreferences& prefs) {
    std::vector<Saved> values;
    PlainPreferenceStore& plain = prefs.plain();
    for (const std::string& key : keysOf(prefs.file(), "plain")) {
        // A line cannot be written without its key, so such a value is dropped altogether, while a
        // text value that does not fit is kept without a word.
        if (!ScriptWords::representable(key)) continue;
        switch (plain.kindOf(key)) {
            case PrefKind::Int:
                values.push_back({"plain", "int", key, std::to_string(plain.getInt(key, 0))});
                break;
            case PrefKind::String: {
                std::string value = plain.getString(key, "");
                // Left empty, it tells prefLine() and changes() to write a comment in place of a
                // command.
                std::optional<std::string> word;
                if (ScriptWords::representable(value)) word = ScriptWords::quoted(value);
                values.push_back({"plain", "string", key, word});
                break;
            }
            default:
                break;
        }
    }
    ObscuredPreferenceStore& obscured = prefs.obscured();
    for (const std::string& key : keysOf(prefs.file(), "obscured")) {
        if (!ScriptWords::representable(key)) continue;
        switch (obscured.kindOf(key)) {
            case PrefKind::Int:
                values.push_back({"obscured", "int", key, std::to_string(obscured.getInt(key))});
                break;
            case PrefKind::Float:
                values.push_back(
                    {"obscured", "float", key, ScriptWords::number(obscured.getFloat(key))});
                break;
            default:
                break;
        }
    }
    return values;
}

// An int 3 under the plain key Level becomes `pref plain int Level 3`, if the key needs no
// quoting.
std::string SavedValues::prefLine(const Saved& v) {
    std::string key = ScriptWords::word(v.key);
    // A line break has no way into a script line: said, and left out.
    if (!v.word)
        return "# pref " + v.store + " " + v.type + " " + key +
               ": holds a line break, which a script cannot write";
    return "pref " + v.store + " " + v.type + " " + key + " " + *v.word;
}

std::vector<std::string> SavedValues::prefLines(SqlitePreferences& prefs) {
    std::vector<std::string> lines;
    for (const Saved& v : read(prefs))
        lines.push_back(prefLine(v));
    return lines;
}

std::vector<std::string> SavedValues::changes(const std::vector<Saved>& before,
                                              const std::vector<Saved>& after) {
    // The type is not part of the identity: a key that went from int to string is one changed
    // value, not one gone and one new.
    auto same = [](const Saved& a, const Saved& b) { return a.store == b.store && a.key == b.key; };
    // The store is tested along with the key, so a plain value under the same key is still
    // compared.
    auto skipped = [](const Saved& v) { return v.store == "obscured" && v.key == keys::kCoins; };
    std::vector<std::string> lines;
    for (const Saved& v : after) {
        if (skipped(v)) continue;
        auto was =
            std::find_if(before.begin(), before.end(), [&](const Saved& b) { return same(b, v); });
        if (was != before.end() && *was == v) continue;
        std::string what = v.store + " " + ScriptWords::word(v.key);
        if (v.word)
            lines.push_back("expect pref " + what + " " + *v.word);
        else
            lines.push_back("# pref " + what +
                            " changed to a text with a line break, which a script cannot expect");
    }
    // The first pass sees what `after` holds; this one finds the values that are in `before`
    // alone.
    for (const Saved& v : before) {
        if (skipped(v)) continue;
        if (std::none_of(after.begin(), after.end(), [&](const Saved& a) { return same(a, v); }))
            lines.push_back("expect pref " + v.store + " " + ScriptWords::word(v.key) + " missing");
    }
    return lines;
}

}  // namespace curbside
