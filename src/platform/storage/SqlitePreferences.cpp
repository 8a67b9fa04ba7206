#include "platform/storage/SqlitePreferences.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/storage/ObscuringCodec.h"
#include "platform/storage/PreferenceFile.h"

namespace curbside {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS plain ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS obscured ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value BLOB NOT NULL"
    ") WITHOUT ROWID;";

// Writes the file refused are tried again this often while time passes (keepSaving).
constexpr double kRetrySeconds = 1.0;
// When the game closes, writes still waiting may wait this long for another program's lock.
constexpr int kClosingPatienceMs = 2000;

// The file's `PRAGMA user_version`. A build that changes the tables raises it; an older build
// then only reads the file (see PreferenceFile::Schema).
constexpr int kSchemaVersion = 1;

// Hashes std::string and std::string_view alike, so the copies below are searched with the
// caller's view as it is, without building a string for every read.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

template <typename Value>
using KeyMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// Inserts or replaces; the key is only copied when it is new.
template <typename Value>
void remember(KeyMap<Value>& map, std::string_view key, Value value) {
    const auto found = map.find(key);
    if (found != map.end()) {
        found->second = std::move(value);
    } else {
        map.emplace(std::string(key), std::move(value));
    }
}

// One row of the plain table as the game sees it.
struct PlainEntry {
    enum class Type : std::uint8_t {
        Int,
        String,
        WideInt,  // an integer outside 32 bits, put there by hand
        Other,    // a real or a blob, put there by hand: the key exists but holds nothing usable
    };
    Type type = Type::Other;
    std::int64_t number = 0;
    std::string text;
};

using ObscuredType = ObscuringCodec::Type;

// One row of the obscured table, checked and decoded once. The value is kept XORed with a mask
// drawn for the session, so the number is not sitting in memory as itself either.
struct ObscuredEntry {
    bool intact = false;    // false: the row failed its check when it was loaded
    bool reported = false;  // a broken row is reported on its first read only
    ObscuredType type = ObscuredType::Int;
    std::uint32_t masked = 0;
};

std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Copies a text column as it is, bytes and all.
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

class SqlitePreferences::Impl {
  public:
    Impl(const fs::path& dataFolder, Log& log, std::string obscuringKey);

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    ~Impl();

    PlainPreferenceStore& plain() { return plain_; }
    ObscuredPreferenceStore& obscured() { return obscured_; }
    bool persistent() const { return file_.persistent(); }
    const fs::path& file() const { return file_.path(); }
    bool unsaved() const { return !pending_.empty(); }
    void setSavedListener(std::function<void(bool)> listener) {
        savedListener_ = std::move(listener);
    }
    void keepSaving(double realSeconds);

  private:
    // The plain store.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue);
    void setInt(std::string_view key, std::int32_t value);
    std::string getString(std::string_view key, std::string_view defaultValue);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key);
    PrefKind plainKind(std::string_view key);
    void deleteEverything();
    void flush();
    void beginTransaction();
    void commitTransaction();

    // The obscured store.
    std::optional<std::uint32_t> readObscured(std::string_view key, ObscuredType type);
    PrefKind obscuredKind(std::string_view key);
    void writeObscured(const char* operation, std::string_view key, ObscuringCodec::Value value);
    void deleteObscured();
    const ObscuredEntry* intactEntry(std::string_view key);
    void reportTampered(std::string_view key, ObscuredEntry& entry);
    std::uint64_t nextNonce();

    // A write that is in the copies and waits to reach the file: alone, with the rest of its
    // transaction, or again after the file refused it (another program's lock, a full disk).
    struct Pending {
        enum class Kind : std::uint8_t { Plain, Obscured, ClearPlain, ClearObscured };
        Kind kind = Kind::Plain;
        const char* operation = "";
        std::string key;
        bool text = false;  // a plain value held in `bytes` rather than `number`
        std::int32_t number = 0;
        std::string bytes;  // plain text, or the obscured value's 22 bytes
    };
    // Adds a write to the waiting ones; outside a transaction it goes to the file at once.
    void queue(Pending write);
    // Writes every waiting write in one transaction, oldest first; on failure they all stay
    // waiting (logged when `report`). Returns SQLite's code.
    int save(bool report);
    int writePending(const Pending& write);
    void tellSaved(bool saved);

    // Runs one public operation so that nothing escapes it; a failure is logged and the
    // operation's fallback result returned.
    template <typename Result, typename Operation>
    Result guarded(const char* operation, std::string_view key, Result fallback, Operation&& run);
    template <typename Operation>
    void guarded(const char* operation, std::string_view key, Operation&& run);

    // Opening: what the stores do with every connection the file tries.
    int createTables();
    int checkTables();
    int loadCopies();
    // Before every write to the file.
    void keepDamagedCopy();

    class Plain;
    class Obscured;

    struct Statements {
        sqlite3_stmt* plainSet = nullptr;
        sqlite3_stmt* plainClear = nullptr;
        sqlite3_stmt* obscuredSet = nullptr;
        sqlite3_stmt* obscuredClear = nullptr;
    };

    Log& log_;
    ObscuringCodec codec_;
    // Declared before the file, which sets them back to null whenever it closes a connection.
    Statements statements_;
    PreferenceFile file_;
    std::uint64_t nonceState_ = 0;
    std::uint32_t sessionMask_ = 0;
    // Some obscured row failed its check when the file was loaded; the copy of the file kept
    // before the first write has been made (or tried).
    bool failedRowsLoaded_ = false;
    bool damagedCopyKept_ = false;
    // Every row of both tables, loaded when the file opens and kept up to date by every write:
    // all reads are served from here and never touch SQLite.
    KeyMap<PlainEntry> plainCopy_;
    KeyMap<ObscuredEntry> obscuredCopy_;
    // The writes not yet in the file, in the order they were made.
    std::vector<Pending> pending_;
    int transactionDepth_ = 0;
    bool flushOwed_ = false;  // a flush asked for inside a transaction, done when it commits
    bool refused_ = false;    // the file refused the waiting writes; the player is told
    double sinceAttempt_ = 0;
    std::function<void(bool)> savedListener_;

    class Plain final : public PlainPreferenceStore {
      public:
        explicit Plain(Impl& impl) : impl_(impl) {}
        std::int32_t getInt(std::string_view key, std::int32_t defaultValue) override {
            return impl_.guarded("getInt", key, defaultValue,
                                 [&] { return impl_.getInt(key, defaultValue); });
        }
        void setInt(std::string_view key, std::int32_t value) override {
            impl_.guarded("setInt", key, [&] { impl_.setInt(key, value); });
        }
        std::string getString(std::string_view key, std::string_view defaultValue) override {
            return impl_.guarded("getString", key, std::string(defaultValue),
                                 [&] { return impl_.getString(key, defaultValue); });
        }
        void setString(std::string_view key, std::string_view value) override {
            impl_.guarded("setString", key, [&] { impl_.setString(key, value); });
        }
        bool hasKey(std::string_view key) override {
            return impl_.guarded("hasKey", key, false, [&] { return impl_.hasKey(key); });
        }
        PrefKind kindOf(std::string_view key) override {
            return impl_.guarded("kindOf", key, PrefKind::Missing,
                                 [&] { return impl_.plainKind(key); });
        }
        void flush() override {
            impl_.guarded("flush", {}, [&] { impl_.flush(); });
        }
        void deleteAll() override {
            impl_.guarded("deleteAll", {}, [&] { impl_.deleteEverything(); });
        }
        void beginTransaction() override {
            impl_.guarded("beginTransaction", {}, [&] { impl_.beginTransaction(); });
        }
        void commitTransaction() override {
            impl_.guarded("commitTransaction", {}, [&] { impl_.commitTransaction(); });
        }

      private:
        Impl& impl_;
    };

    class Obscured final : public ObscuredPreferenceStore {
      public:
        explicit Obscured(Impl& impl) : impl_(impl) {}
        std::int32_t getInt(std::string_view key) override {
            return impl_.guarded("obscured getInt", key, std::int32_t{0}, [&] {
                const auto bits = impl_.readObscured(key, ObscuredType::Int);
                return bits ? static_cast<std::int32_t>(*bits) : 0;
            });
        }
        void setInt(std::string_view key, std::int32_t value) override {
            impl_.guarded("obscured setInt", key, [&] {
                impl_.writeObscured("obscured setInt", key,
                                    {ObscuredType::Int, static_cast<std::uint32_t>(value)});
            });
        }
        float getFloat(std::string_view key) override {
            return impl_.guarded("obscured getFloat", key, 0.0f, [&] {
                const auto bits = impl_.readObscured(key, ObscuredType::Float);
                return bits ? bitsFloat(*bits) : 0.0f;
            });
        }
        void setFloat(std::string_view key, float value) override {
            impl_.guarded("obscured setFloat", key, [&] {
                impl_.writeObscured("obscured setFloat", key,
                                    {ObscuredType::Float, floatBits(value)});
            });
        }
        PrefKind kindOf(std::string_view key) override {
            return impl_.guarded("obscured kindOf", key, PrefKind::Missing,
                                 [&] { return impl_.obscuredKind(key); });
        }
        void deleteAll() override {
            impl_.guarded("obscured deleteAll", {}, [&] { impl_.deleteObscured(); });
        }

      private:
        Impl& impl_;
    };

    Plain plain_{*this};
    Obscured obscured_{*this};
};

// ---------------------------------------------------------------------------------------------
// Opening

SqlitePreferences::Impl::Impl(const fs::path& dataFolder, Log& log, std::string obscuringKey)
    : log_(log), codec_(obscuringKey), file_(log) {
    try {
        std::random_device device;
        nonceState_ = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No random device: the clock is still good enough to vary the nonces.
    }
    nonceState_ ^=
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    sessionMask_ = static_cast<std::uint32_t>(nextNonce());

    file_.open(dataFolder, kFileName,
               PreferenceFile::Schema{kSchemaVersion, [this] { return createTables(); },
                                      [this] { return loadCopies(); }});
}

int SqlitePreferences::Impl::createTables() {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        {&statements_.plainSet,
         "INSERT INTO plain (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&statements_.plainClear, "DELETE FROM plain"},
        {&statements_.obscuredSet,
         "INSERT INTO obscured (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&statements_.obscuredClear, "DELETE FROM obscured"},
    };
    int rc = checkTables();
    if (rc != SQLITE_OK) return rc;
    // Both tables and the version in one transaction: a kill in between leaves a file with
    // none of them, which is new, not one with a table missing, which would be damage.
    rc = file_.exec("BEGIN");
    if (rc == SQLITE_OK) rc = file_.exec(kSchema);
    // Only when it differs: setting it writes the header, and a file that is not written to
    // stays byte for byte as it was.
    if (rc == SQLITE_OK && file_.fileVersion() < kSchemaVersion) {
        rc = file_.exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    if (rc == SQLITE_OK) {
        rc = file_.exec("COMMIT");
    } else {
        file_.exec("ROLLBACK");
    }
    for (const auto& [target, sql] : all) {
        if (rc == SQLITE_OK) rc = file_.prepare(*target, sql);
    }
    return rc;
}

// A save of this game holds both tables, each with the columns key (its primary key) and value.
// An empty database is a new file, and so is one that holds only this game's tables, empty, at
// version 0 (an earlier build created them one at a time, and a kill could come in between).
// Anything else that lacks a table, or holds one of another shape, could only be written by
// losing what it holds (a table re-created empty, or every write refused): it is refused as
// damage, so that the file is moved aside with a line that names what is wrong.
int SqlitePreferences::Impl::checkTables() {
    struct Found {
        std::string type;  // sqlite_schema's: "table", "view", ...; empty when missing
        std::vector<std::string> columns;
        bool keyIsPrimary = false;
        bool otherPrimary = false;
        bool rows = false;
    };
    Found plain, obscured;
    const std::pair<Found*, const char*> ours[] = {{&plain, "plain"}, {&obscured, "obscured"}};
    std::vector<std::string> others;
    int rc = file_.forEachRow(
        "SELECT name, type FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
        [&](sqlite3_stmt* statement) {
            const std::string name = columnText(statement, 0);
            const std::string type = columnText(statement, 1);
            if (name == "plain") {
                plain.type = type;
            } else if (name == "obscured") {
                obscured.type = type;
            } else if (type == "table") {
                others.push_back(name);
            }
        });
    for (const auto& [found, name] : ours) {
        if (rc != SQLITE_OK || found->type != "table") continue;
        rc = file_.forEachRow(
            (std::string("PRAGMA table_info(") + name + ")").c_str(), [&](sqlite3_stmt* row) {
                const std::string column = columnText(row, 1);
                const bool primary = sqlite3_column_int(row, 5) != 0;
                found->columns.push_back(column);
                if (primary) (column == "key" ? found->keyIsPrimary : found->otherPrimary) = true;
            });
        if (rc == SQLITE_OK) {
            rc = file_.forEachRow(
                (std::string("SELECT EXISTS (SELECT 1 FROM ") + name + ")").c_str(),
                [&](sqlite3_stmt* row) { found->rows = sqlite3_column_int(row, 0) != 0; });
        }
    }
    if (rc != SQLITE_OK) return rc;

    const auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (std::size_t i = 0; i < names.size() && i < 5; ++i)
            text += (i ? ", " : "") + names[i];
        return names.size() > 5 ? text + ", ..." : text;
    };
    const bool versioned = file_.fileVersion() >= kSchemaVersion;
    for (const auto& [found, name] : ours) {
        if (!found->type.empty() && found->type != "table") {
            return file_.refuse(std::string("damaged (its ") + name + " is a " + found->type +
                                ", not a table)");
        }
        if (found->type.empty()) continue;
        if (found->columns != std::vector<std::string>{"key", "value"}) {
            return file_.refuse(std::string("damaged (its ") + name + " table has the columns " +
                                joined(found->columns) + " instead of key and value)");
        }
        if (!found->keyIsPrimary || found->otherPrimary) {
            return file_.refuse(std::string("damaged (the key column of its ") + name +
                                " table is not the table's primary key)");
        }
    }
    const bool plainThere = !plain.type.empty();
    const bool obscuredThere = !obscured.type.empty();
    if (plainThere && obscuredThere) return SQLITE_OK;
    if (!plainThere && !obscuredThere) {
        if (!others.empty()) {
            return file_.refuse("not a save of this game (it holds the tables " + joined(others) +
                                " but neither plain nor obscured)");
        }
        if (versioned) return file_.refuse("damaged (its plain and obscured tables are missing)");
        return SQLITE_OK;
    }
    if (!versioned && others.empty() && !plain.rows && !obscured.rows) return SQLITE_OK;
    return file_.refuse(
        std::string("damaged (it has ") +
        (plainThere ? "a plain table but no obscured" : "an obscured table but no plain") +
        " table)");
}

// Reads both tables into the copies. A key that is not text (only a hand edit makes one) could
// never be asked for, so it is left out; an obscured row is checked here, once. A load that
// fails leaves both copies empty. A file from a newer build may have renamed or dropped a
// table: what cannot be read is left out and the rest loaded.
int SqlitePreferences::Impl::loadCopies() {
    plainCopy_.clear();
    obscuredCopy_.clear();
    failedRowsLoaded_ = false;
    const bool newer = file_.fileVersion() > kSchemaVersion;
    const auto tolerated = [newer](int rc) { return newer && rc == SQLITE_ERROR ? SQLITE_OK : rc; };
    int rc = file_.forEachRow("SELECT key, value FROM plain", [&](sqlite3_stmt* statement) {
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return;
        PlainEntry entry;
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER:
                entry.number = sqlite3_column_int64(statement, 1);
                entry.type = entry.number >= std::numeric_limits<std::int32_t>::min() &&
                                     entry.number <= std::numeric_limits<std::int32_t>::max()
                                 ? PlainEntry::Type::Int
                                 : PlainEntry::Type::WideInt;
                break;
            case SQLITE_TEXT:
                entry.type = PlainEntry::Type::String;
                entry.text = columnText(statement, 1);
                break;
            default:
                entry.type = PlainEntry::Type::Other;
                break;
        }
        plainCopy_.emplace(columnText(statement, 0), std::move(entry));
    });
    rc = tolerated(rc);
    if (rc == SQLITE_OK) {
        rc = file_.forEachRow("SELECT key, value FROM obscured", [&](sqlite3_stmt* statement) {
            if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return;
            std::string key = columnText(statement, 0);
            ObscuredEntry entry;
            // The type first: asking for the bytes may convert the value and blur its type.
            if (sqlite3_column_type(statement, 1) == SQLITE_BLOB) {
                const auto* data =
                    static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 1));
                if (const auto value = codec_.decode(key, {data, data ? size : 0})) {
                    entry = ObscuredEntry{true, false, value->type, value->bits ^ sessionMask_};
                }
            }
            failedRowsLoaded_ = failedRowsLoaded_ || !entry.intact;
            obscuredCopy_.emplace(std::move(key), entry);
        });
        rc = tolerated(rc);
    }
    if (rc != SQLITE_OK) {
        plainCopy_.clear();
        obscuredCopy_.clear();
        failedRowsLoaded_ = false;
    }
    return rc;
}

// A row that fails its check may be all that is left of a value (a file cut short, a bad disk
// sector), and the first write would start to bury it. So before the first write of a session
// that loaded such a row, the file is copied aside as it was loaded, once.
void SqlitePreferences::Impl::keepDamagedCopy() {
    if (!failedRowsLoaded_ || damagedCopyKept_ || !file_.persistent()) return;
    damagedCopyKept_ = true;
    std::string why;
    if (const auto copy = file_.keepCopy("damaged", why)) {
        log_.info("prefs: " + file_.path().string() +
                  " holds values that fail their check; kept a copy of it as " + copy->string() +
                  " before writing to it");
    } else {
        log_.error("prefs: " + file_.path().string() +
                   " holds values that fail their check, and no copy of it could be kept (" + why +
                   "); writing to it all the same");
    }
}

// ---------------------------------------------------------------------------------------------
// Failures

template <typename Result, typename Operation>
Result SqlitePreferences::Impl::guarded(const char* operation, std::string_view key,
                                        Result fallback, Operation&& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        file_.reportException(operation, key, e.what());
    } catch (...) {
        file_.reportException(operation, key, "unknown failure");
    }
    return fallback;
}

template <typename Operation>
void SqlitePreferences::Impl::guarded(const char* operation, std::string_view key,
                                      Operation&& run) {
    guarded(operation, key, false, [&] {
        run();
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// Writing to the file
//
// Every write goes into the copies at once and joins the waiting writes; outside a transaction
// it is saved there and then. A transaction saves its writes when its outermost level commits,
// in one SQLite transaction, so that the file holds all of them or none even if the game is
// killed in between. A save the file refuses (another program holding it locked, a full disk)
// leaves every waiting write waiting: the next write takes them along, and keepSaving() tries
// again once a second, never waiting on a lock longer than PreferenceFile::kPlayPatienceMs.

void SqlitePreferences::Impl::queue(Pending write) {
    pending_.push_back(std::move(write));
    if (transactionDepth_ == 0) save(true);
}

int SqlitePreferences::Impl::save(bool report) {
    if (pending_.empty()) return SQLITE_OK;
    // Without any database there is nowhere to keep them: the copies are all there is.
    if (!statements_.plainSet) {
        pending_.clear();
        return SQLITE_OK;
    }
    keepDamagedCopy();
    const int rc = file_.transaction([this] {
        for (const Pending& write : pending_) {
            if (const int written = writePending(write); written != SQLITE_OK) return written;
        }
        return SQLITE_OK;
    });
    sinceAttempt_ = 0;
    if (rc == SQLITE_OK) {
        const std::size_t count = pending_.size();
        pending_.clear();
        if (refused_) {
            log_.info("prefs: saved the " + std::to_string(count) + " writes that had waited for " +
                      file_.path().string());
            refused_ = false;
            tellSaved(true);
        }
        return rc;
    }
    // The player hears of every write of theirs the file refused (the app words it), never of
    // the quiet retries.
    refused_ = true;
    if (report) {
        const Pending& last = pending_.back();
        file_.reportFailure(last.operation, last.key, rc,
                            "; kept for this session, and saved as soon as the file takes it");
        tellSaved(false);
    }
    return rc;
}

int SqlitePreferences::Impl::writePending(const Pending& write) {
    sqlite3_stmt* statement = nullptr;
    switch (write.kind) {
        case Pending::Kind::Plain:
            statement = statements_.plainSet;
            break;
        case Pending::Kind::Obscured:
            statement = statements_.obscuredSet;
            break;
        case Pending::Kind::ClearPlain:
            statement = statements_.plainClear;
            break;
        case Pending::Kind::ClearObscured:
            statement = statements_.obscuredClear;
            break;
    }
    if (!statement) return SQLITE_MISUSE;
    PreferenceFile::Use use(statement);
    int rc = SQLITE_OK;
    if (write.kind == Pending::Kind::Plain) {
        rc = PreferenceFile::bindText(statement, 1, write.key);
        if (rc == SQLITE_OK) {
            rc = write.text ? PreferenceFile::bindText(statement, 2, write.bytes)
                            : sqlite3_bind_int(statement, 2, write.number);
        }
    } else if (write.kind == Pending::Kind::Obscured) {
        rc = PreferenceFile::bindText(statement, 1, write.key);
        if (rc == SQLITE_OK) {
            rc = sqlite3_bind_blob(statement, 2, write.bytes.data(),
                                   static_cast<int>(write.bytes.size()), SQLITE_STATIC);
        }
    }
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void SqlitePreferences::Impl::tellSaved(bool saved) {
    if (savedListener_) savedListener_(saved);
}

void SqlitePreferences::Impl::keepSaving(double realSeconds) {
    if (pending_.empty() || transactionDepth_ > 0) return;
    sinceAttempt_ += realSeconds;
    if (sinceAttempt_ < kRetrySeconds) return;
    guarded("keepSaving", {}, [&] { save(false); });
}

void SqlitePreferences::Impl::beginTransaction() {
    ++transactionDepth_;
}

void SqlitePreferences::Impl::commitTransaction() {
    if (transactionDepth_ == 0) {
        log_.error("prefs: commitTransaction without a transaction open; nothing to commit");
        return;
    }
    if (--transactionDepth_ > 0) return;
    save(true);
    if (flushOwed_) {
        flushOwed_ = false;
        file_.checkpoint();
    }
}

void SqlitePreferences::Impl::flush() {
    if (transactionDepth_ > 0) {
        flushOwed_ = true;
        return;
    }
    save(false);
    file_.checkpoint();
}

// The game is closing: writes still waiting get a longer wait for the file than a frame can
// give, and are reported lost if even that fails.
SqlitePreferences::Impl::~Impl() {
    try {
        if (transactionDepth_ > 0) {
            log_.error("prefs: the stores closed with a transaction open; saving its writes");
            transactionDepth_ = 0;
        }
        if (pending_.empty()) return;
        file_.setPatience(kClosingPatienceMs);
        const std::size_t count = pending_.size();
        if (const int rc = save(false); rc != SQLITE_OK) {
            file_.reportFailure("close", {}, rc,
                                "; " + std::to_string(count) +
                                    " writes of this session could not be saved and are lost");
        }
    } catch (...) {
        // Closing goes on; nothing more can be said.
    }
}

// ---------------------------------------------------------------------------------------------
// The plain store

std::int32_t SqlitePreferences::Impl::getInt(std::string_view key, std::int32_t defaultValue) {
    const auto found = plainCopy_.find(key);
    if (found == plainCopy_.end()) return defaultValue;
    const PlainEntry& entry = found->second;
    if (entry.type == PlainEntry::Type::WideInt) {
        log_.error("prefs: getInt '" + std::string(key) + "' holds " +
                   std::to_string(entry.number) + ", outside the 32-bit range; using the default");
    }
    if (entry.type != PlainEntry::Type::Int) return defaultValue;
    return static_cast<std::int32_t>(entry.number);
}

// A write goes into the copy first, so a write that SQLite then refuses (logged) still reads
// back for the rest of the session.
void SqlitePreferences::Impl::setInt(std::string_view key, std::int32_t value) {
    remember(plainCopy_, key, PlainEntry{PlainEntry::Type::Int, value, {}});
    queue(Pending{Pending::Kind::Plain, "setInt", std::string(key), false, value, {}});
}

std::string SqlitePreferences::Impl::getString(std::string_view key,
                                               std::string_view defaultValue) {
    const auto found = plainCopy_.find(key);
    if (found == plainCopy_.end() || found->second.type != PlainEntry::Type::String) {
        return std::string(defaultValue);
    }
    return found->second.text;
}

void SqlitePreferences::Impl::setString(std::string_view key, std::string_view value) {
    remember(plainCopy_, key, PlainEntry{PlainEntry::Type::String, 0, std::string(value)});
    queue(
        Pending{Pending::Kind::Plain, "setString", std::string(key), true, 0, std::string(value)});
}

PrefKind SqlitePreferences::Impl::plainKind(std::string_view key) {
    const auto found = plainCopy_.find(key);
    if (found == plainCopy_.end()) return PrefKind::Missing;
    switch (found->second.type) {
        case PlainEntry::Type::Int:
        case PlainEntry::Type::WideInt:
            return PrefKind::Int;
        case PlainEntry::Type::String:
            return PrefKind::String;
        case PlainEntry::Type::Other:
            break;
    }
    return PrefKind::Missing;
}

bool SqlitePreferences::Impl::hasKey(std::string_view key) {
    return plainCopy_.find(key) != plainCopy_.end();
}

// The game's "erase all progress": both tables in one transaction. The copies are emptied
// whatever SQLite says, like any other write; writes still waiting for the file would be
// erased with the rest, so they go.
void SqlitePreferences::Impl::deleteEverything() {
    plainCopy_.clear();
    obscuredCopy_.clear();
    pending_.clear();
    beginTransaction();
    queue(Pending{Pending::Kind::ClearPlain, "deleteAll", {}, false, 0, {}});
    queue(Pending{Pending::Kind::ClearObscured, "deleteAll", {}, false, 0, {}});
    commitTransaction();
}

// ---------------------------------------------------------------------------------------------
// The obscured store
//
// The copy holds each value checked and masked for the session; the file holds it as the
// codec's 22 bytes under a fresh nonce for every write, so the same number never looks the same
// twice on disk.

std::uint64_t SqlitePreferences::Impl::nextNonce() {
    // splitmix64
    std::uint64_t z = (nonceState_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

void SqlitePreferences::Impl::writeObscured(const char* operation, std::string_view key,
                                            ObscuringCodec::Value value) {
    remember(obscuredCopy_, key, ObscuredEntry{true, false, value.type, value.bits ^ sessionMask_});
    if (!statements_.obscuredSet) return;
    const ObscuringCodec::Bytes bytes = codec_.encode(key, value, nextNonce());
    queue(Pending{Pending::Kind::Obscured, operation, std::string(key), false, 0,
                  std::string(bytes.begin(), bytes.end())});
}

// The entry of a key that holds an intact value, or null: missing, or failed its check (then
// reported).
const ObscuredEntry* SqlitePreferences::Impl::intactEntry(std::string_view key) {
    const auto found = obscuredCopy_.find(key);
    if (found == obscuredCopy_.end()) return nullptr;
    ObscuredEntry& entry = found->second;
    if (!entry.intact) {
        reportTampered(key, entry);
        return nullptr;
    }
    return &entry;
}

std::optional<std::uint32_t> SqlitePreferences::Impl::readObscured(std::string_view key,
                                                                   ObscuredType type) {
    const ObscuredEntry* entry = intactEntry(key);
    // An intact value of the other type: the key is just not holding what was asked for.
    if (!entry || entry->type != type) return std::nullopt;
    return entry->masked ^ sessionMask_;
}

PrefKind SqlitePreferences::Impl::obscuredKind(std::string_view key) {
    const ObscuredEntry* entry = intactEntry(key);
    if (!entry) return PrefKind::Missing;
    return entry->type == ObscuredType::Int ? PrefKind::Int : PrefKind::Float;
}

// Once per key: a value read every frame must not fill the log.
void SqlitePreferences::Impl::reportTampered(std::string_view key, ObscuredEntry& entry) {
    if (entry.reported) return;
    log_.error("prefs: obscured value '" + std::string(key) +
               "' fails its check (edited by hand, copied from another key, or written under a "
               "different obscuring key); reading it as 0");
    entry.reported = true;
}

void SqlitePreferences::Impl::deleteObscured() {
    obscuredCopy_.clear();
    std::erase_if(pending_, [](const Pending& write) {
        return write.kind == Pending::Kind::Obscured || write.kind == Pending::Kind::ClearObscured;
    });
    queue(Pending{Pending::Kind::ClearObscured, "obscured deleteAll", {}, false, 0, {}});
}

// ---------------------------------------------------------------------------------------------

SqlitePreferences::SqlitePreferences(const fs::path& dataFolder, Log& log, std::string obscuringKey)
    : impl_(std::make_unique<Impl>(dataFolder, log, std::move(obscuringKey))) {}

SqlitePreferences::~SqlitePreferences() = default;

PlainPreferenceStore& SqlitePreferences::plain() {
    return impl_->plain();
}
ObscuredPreferenceStore& SqlitePreferences::obscured() {
    return impl_->obscured();
}
bool SqlitePreferences::persistent() const {
    return impl_->persistent();
}
const fs::path& SqlitePreferences::file() const {
    return impl_->file();
}
bool SqlitePreferences::unsaved() const {
    return impl_->unsaved();
}
void SqlitePreferences::setSavedListener(std::function<void(bool saved)> listener) {
    impl_->setSavedListener(std::move(listener));
}
void SqlitePreferences::keepSaving(double realSeconds) {
    impl_->keepSaving(realSeconds);
}

}  // namespace curbside
