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

    PlainPreferenceStore& plain() { return plain_; }
    ObscuredPreferenceStore& obscured() { return obscured_; }
    bool persistent() const { return file_.persistent(); }
    const fs::path& file() const { return file_.path(); }

  private:
    // The plain store.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue);
    void setInt(std::string_view key, std::int32_t value);
    std::string getString(std::string_view key, std::string_view defaultValue);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key);
    PrefKind plainKind(std::string_view key);
    void deleteEverything();

    // The obscured store.
    std::optional<std::uint32_t> readObscured(std::string_view key, ObscuredType type);
    PrefKind obscuredKind(std::string_view key);
    void writeObscured(const char* operation, std::string_view key, ObscuringCodec::Value value);
    void deleteObscured();
    const ObscuredEntry* intactEntry(std::string_view key);
    void reportTampered(std::string_view key, ObscuredEntry& entry);
    std::uint64_t nextNonce();

    // Writes one row through `statement`: ?1 is the key, ?2 what `bindValue` binds (it returns
    // an SQLite result code). Nothing happens without a database.
    template <typename BindValue>
    void writeRow(sqlite3_stmt* statement, const char* operation, std::string_view key,
                  BindValue&& bindValue);

    // Runs one public operation so that nothing escapes it; a failure is logged and the
    // operation's fallback result returned.
    template <typename Result, typename Operation>
    Result guarded(const char* operation, std::string_view key, Result fallback, Operation&& run);
    template <typename Operation>
    void guarded(const char* operation, std::string_view key, Operation&& run);

    // Opening: what the stores do with every connection the file tries.
    int createTables();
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
            impl_.guarded("flush", {}, [&] { impl_.file_.checkpoint(); });
        }
        void deleteAll() override {
            impl_.guarded("deleteAll", {}, [&] { impl_.deleteEverything(); });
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
    int rc = file_.exec(kSchema);
    // Only when it differs: setting it writes the header, and a file that is not written to
    // stays byte for byte as it was.
    if (rc == SQLITE_OK && file_.fileVersion() < kSchemaVersion) {
        rc = file_.exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    for (const auto& [target, sql] : all) {
        if (rc == SQLITE_OK) rc = file_.prepare(*target, sql);
    }
    return rc;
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

template <typename BindValue>
void SqlitePreferences::Impl::writeRow(sqlite3_stmt* statement, const char* operation,
                                       std::string_view key, BindValue&& bindValue) {
    if (!statement) return;
    keepDamagedCopy();
    PreferenceFile::Use use(statement);
    PreferenceFile::bindText(statement, 1, key);
    const int rc = bindValue(statement);
    if (rc != SQLITE_OK) {
        file_.reportFailure(operation, key, rc);
        return;
    }
    file_.step(statement, operation, key);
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
    writeRow(statements_.plainSet, "setInt", key,
             [&](sqlite3_stmt* statement) { return sqlite3_bind_int(statement, 2, value); });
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
    writeRow(statements_.plainSet, "setString", key, [&](sqlite3_stmt* statement) {
        return PreferenceFile::bindText(statement, 2, value);
    });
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
// whatever SQLite says, like any other write.
void SqlitePreferences::Impl::deleteEverything() {
    plainCopy_.clear();
    obscuredCopy_.clear();
    keepDamagedCopy();
    file_.runTogether("deleteAll", {statements_.plainClear, statements_.obscuredClear});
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
    writeRow(statements_.obscuredSet, operation, key, [&](sqlite3_stmt* statement) {
        return sqlite3_bind_blob(statement, 2, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_STATIC);
    });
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
    keepDamagedCopy();
    file_.run(statements_.obscuredClear, "obscured deleteAll");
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

}  // namespace curbside
