#include "platform/storage/SqlitePreferences.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace curbside {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// SipHash-2-4: a small keyed hash. The obscured store uses it both as the key stream that hides
// a value and as the check that catches a value edited (or copied between keys) by hand.

struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

class SipHasher {
  public:
    explicit SipHasher(const HashKey& key)
        : v0_(key.k0 ^ 0x736f6d6570736575ULL),
          v1_(key.k1 ^ 0x646f72616e646f6dULL),
          v2_(key.k0 ^ 0x6c7967656e657261ULL),
          v3_(key.k1 ^ 0x7465646279746573ULL) {}

    SipHasher& add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            pending_ |= static_cast<std::uint64_t>(bytes[i]) << (8 * (length_ % 8));
            ++length_;
            if (length_ % 8 == 0) {
                compress(pending_);
                pending_ = 0;
            }
        }
        return *this;
    }
    SipHasher& add(std::string_view text) { return add(text.data(), text.size()); }
    SipHasher& add(std::uint8_t byte) { return add(&byte, 1); }

    std::uint64_t finish() {
        compress(pending_ | (static_cast<std::uint64_t>(length_ & 0xff) << 56));
        v2_ ^= 0xff;
        for (int i = 0; i < 4; ++i)
            round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

  private:
    static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

    void round() {
        v0_ += v1_;
        v1_ = rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = rotl(v0_, 32);
        v2_ += v3_;
        v3_ = rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = rotl(v2_, 32);
    }

    void compress(std::uint64_t m) {
        v3_ ^= m;
        round();
        round();
        v0_ ^= m;
    }

    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t pending_ = 0;
    std::uint64_t length_ = 0;
};

// Turns the obscuring key setting into the two hash keys (one hides values, one checks them).
HashKey deriveKey(std::string_view obscuringKey, std::string_view purpose) {
    constexpr HashKey kDerivation{0x43757262736964ULL, 0x507265667356ULL};
    HashKey key;
    key.k0 = SipHasher(kDerivation).add(purpose).add(std::uint8_t{0}).add(obscuringKey).finish();
    key.k1 = SipHasher(kDerivation).add(purpose).add(std::uint8_t{1}).add(obscuringKey).finish();
    return key;
}

// One stored obscured value: format, type tag, nonce, hidden value, check.
constexpr std::uint8_t kObscuredFormat = 1;
constexpr std::uint8_t kTagInt = 'i';
constexpr std::uint8_t kTagFloat = 'f';
constexpr std::size_t kNonceAt = 2;
constexpr std::size_t kNonceSize = 8;
constexpr std::size_t kValueAt = kNonceAt + kNonceSize;
constexpr std::size_t kValueSize = 4;
constexpr std::size_t kCheckAt = kValueAt + kValueSize;
constexpr std::size_t kCheckSize = 8;
constexpr std::size_t kObscuredSize = kCheckAt + kCheckSize;
using ObscuredBlob = std::array<std::uint8_t, kObscuredSize>;

void storeLittleEndian(std::uint8_t* out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t loadLittleEndian(const std::uint8_t* in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool pathTaken(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
}

// Files SQLite keeps next to a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

std::string timestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Resets a statement and drops its bindings on every way out of a call.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

// Binds text as text, never as SQL NULL (an empty view may carry no pointer at all).
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

int bindKey(sqlite3_stmt* statement, std::string_view key) {
    return bindText(statement, 1, key);
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS plain ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS obscured ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value BLOB NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

enum class OpenOutcome { Ready, Damaged, Failed };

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

// Stands in for the type tag of a row that failed its check when it was loaded.
constexpr std::uint8_t kTagBroken = 0;

// One row of the obscured table, checked and decoded once. The value is kept XORed with a mask
// drawn for the session, so the number is not sitting in memory as itself either.
struct ObscuredEntry {
    std::uint8_t tag = kTagBroken;
    bool reported = false;  // a broken row is reported on its first read only
    std::uint32_t masked = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

class SqlitePreferences::Impl {
  public:
    Impl(const fs::path& dataFolder, Log& log, std::string obscuringKey);
    ~Impl() { close(); }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    PlainPreferenceStore& plain() { return plain_; }
    ObscuredPreferenceStore& obscured() { return obscured_; }
    bool persistent() const { return persistent_; }
    const fs::path& file() const { return file_; }

  private:
    // The plain store.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue);
    void setInt(std::string_view key, std::int32_t value);
    std::string getString(std::string_view key, std::string_view defaultValue);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key);
    PrefKind plainKind(std::string_view key);
    void flush();
    void deleteEverything();

    // The obscured store.
    std::optional<std::uint32_t> readObscured(std::string_view key, std::uint8_t tag);
    PrefKind obscuredKind(std::string_view key);
    void writeObscured(const char* operation, std::string_view key, std::uint8_t tag,
                       std::uint32_t bits);
    void deleteObscured();

    // Runs one public operation so that nothing escapes it; a failure is logged and the
    // operation's fallback result returned.
    template <typename Result, typename Operation>
    Result guarded(const char* operation, std::string_view key, Result fallback, Operation&& run);
    template <typename Operation>
    void guarded(const char* operation, std::string_view key, Operation&& run);

    class Plain;
    class Obscured;

    struct Statements {
        sqlite3_stmt* plainSet = nullptr;
        sqlite3_stmt* plainClear = nullptr;
        sqlite3_stmt* obscuredSet = nullptr;
        sqlite3_stmt* obscuredClear = nullptr;
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
        sqlite3_stmt* checkpoint = nullptr;
    };

    OpenOutcome open(const fs::path& path, bool inMemory, std::string& why);
    OpenOutcome probe(std::string& why);
    int prepareAll();
    int loadCopies();
    ObscuredEntry decodeObscured(std::string_view key, const std::uint8_t* blob);
    void openInMemory();
    std::optional<fs::path> moveAside(std::string& why);
    void close();

    bool step(sqlite3_stmt* statement, const char* operation, std::string_view key);
    void reportFailure(const char* operation, std::string_view key, int rc);
    void reportException(const char* operation, std::string_view key, const char* what) noexcept;
    void reportTampered(std::string_view key, ObscuredEntry& entry);

    std::uint64_t nextNonce();
    std::uint32_t keyStream(std::string_view key, std::uint8_t tag, const std::uint8_t* nonce);
    std::uint64_t check(std::string_view key, std::uint8_t tag, const std::uint8_t* nonce,
                        const std::uint8_t* hidden);

    Log& log_;
    fs::path file_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    Statements statements_;
    HashKey hideKey_;
    HashKey checkKey_;
    std::uint64_t nonceState_ = 0;
    std::uint32_t sessionMask_ = 0;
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
            impl_.guarded("flush", {}, [&] { impl_.flush(); });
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
                const auto bits = impl_.readObscured(key, kTagInt);
                return bits ? static_cast<std::int32_t>(*bits) : 0;
            });
        }
        void setInt(std::string_view key, std::int32_t value) override {
            impl_.guarded("obscured setInt", key, [&] {
                impl_.writeObscured("obscured setInt", key, kTagInt,
                                    static_cast<std::uint32_t>(value));
            });
        }
        float getFloat(std::string_view key) override {
            return impl_.guarded("obscured getFloat", key, 0.0f, [&] {
                const auto bits = impl_.readObscured(key, kTagFloat);
                float value = 0.0f;
                if (bits) std::memcpy(&value, &*bits, sizeof value);
                return value;
            });
        }
        void setFloat(std::string_view key, float value) override {
            impl_.guarded("obscured setFloat", key, [&] {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                impl_.writeObscured("obscured setFloat", key, kTagFloat, bits);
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
    : log_(log),
      hideKey_(deriveKey(obscuringKey, "hide")),
      checkKey_(deriveKey(obscuringKey, "check")) {
    try {
        file_ = dataFolder / kFileName;
        try {
            std::random_device device;
            nonceState_ = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        } catch (...) {
            // No random device: the clock is still good enough to vary the nonces.
        }
        nonceState_ ^=
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        sessionMask_ = static_cast<std::uint32_t>(nextNonce());

        std::error_code ec;
        fs::create_directories(dataFolder, ec);
        if (ec) {
            log_.error("prefs: cannot create the data folder " + dataFolder.string() + " (" +
                       ec.message() + "); preferences are kept in memory for this session");
            openInMemory();
            return;
        }

        std::string why;
        OpenOutcome outcome = open(file_, false, why);
        if (outcome == OpenOutcome::Damaged) {
            const std::string damage = why;
            const std::optional<fs::path> movedTo = moveAside(why);
            if (!movedTo) {
                log_.error("prefs: " + file_.string() + " is damaged (" + damage +
                           ") and could not be moved aside (" + why +
                           "); preferences are kept in memory for this session");
                openInMemory();
                return;
            }
            log_.error("prefs: " + file_.string() + " is damaged (" + damage + "); moved it to " +
                       movedTo->string() + " and started with empty preferences");
            outcome = open(file_, false, why);
        }
        if (outcome != OpenOutcome::Ready) {
            log_.error("prefs: cannot use " + file_.string() + " (" + why +
                       "); preferences are kept in memory for this session");
            openInMemory();
            return;
        }
        persistent_ = true;
        log_.info("prefs: using " + file_.string());
    } catch (const std::exception& e) {
        reportException("open", {}, e.what());
        if (!db_) openInMemory();
    } catch (...) {
        reportException("open", {}, "unknown failure");
        if (!db_) openInMemory();
    }
}

OpenOutcome SqlitePreferences::Impl::open(const fs::path& path, bool inMemory, std::string& why) {
    const std::string name = inMemory ? std::string(":memory:") : path.string();
    int rc =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has proved readable, closing must not write anything into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    OpenOutcome outcome = inMemory ? OpenOutcome::Ready : probe(why);
    if (outcome == OpenOutcome::Ready) {
        sqlite3_busy_timeout(db_, 1000);
        char* message = nullptr;
        // The write-ahead log is what lets each write commit quickly and still survive a kill.
        std::string journalMode;
        rc = sqlite3_exec(
            db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;",
            [](void* out, int columns, char** values, char**) noexcept {
                try {
                    if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
                } catch (...) {
                    // Only the mode's name is lost; the pragma itself has run.
                }
                return 0;
            },
            &journalMode, &message);
        if (rc == SQLITE_OK && !inMemory && journalMode != "wal") {
            log_.error("prefs: " + path.string() + " cannot use a write-ahead log (journal mode " +
                       journalMode + "); writes are slower but still safe");
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &message);
        if (rc == SQLITE_OK) rc = prepareAll();
        if (rc == SQLITE_OK) rc = loadCopies();
        if (rc != SQLITE_OK) {
            why = message ? message : sqlite3_errmsg(db_);
            outcome = isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
        }
        sqlite3_free(message);
    }
    if (outcome != OpenOutcome::Ready) {
        close();
        return outcome;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenOutcome::Ready;
}

// SQLite opens any file without complaint; the first real read is what finds out whether it is
// a database at all, and the quick check whether its pages hold together.
OpenOutcome SqlitePreferences::Impl::probe(std::string& why) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    statement = nullptr;

    std::string verdict = "ok";
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                verdict = text ? reinterpret_cast<const char*>(text) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
    }
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    }
    if (verdict != "ok") {
        why = "integrity check: " + verdict;
        return OpenOutcome::Damaged;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Ready;
}

int SqlitePreferences::Impl::prepareAll() {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        {&statements_.plainSet,
         "INSERT INTO plain (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&statements_.plainClear, "DELETE FROM plain"},
        {&statements_.obscuredSet,
         "INSERT INTO obscured (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&statements_.obscuredClear, "DELETE FROM obscured"},
        {&statements_.begin, "BEGIN IMMEDIATE"},
        {&statements_.commit, "COMMIT"},
        {&statements_.rollback, "ROLLBACK"},
        {&statements_.checkpoint, "PRAGMA wal_checkpoint(PASSIVE)"},
    };
    for (const auto& [target, sql] : all) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// Reads both tables into the copies. A key that is not text (only a hand edit makes one) could
// never be asked for, so it is left out; an obscured row is checked here, once.
int SqlitePreferences::Impl::loadCopies() {
    plainCopy_.clear();
    obscuredCopy_.clear();
    const auto keyOf = [](sqlite3_stmt* statement) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int size = sqlite3_column_bytes(statement, 0);
        return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    };

    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM plain", -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) continue;
        PlainEntry entry;
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER:
                entry.number = sqlite3_column_int64(statement, 1);
                entry.type = entry.number >= std::numeric_limits<std::int32_t>::min() &&
                                     entry.number <= std::numeric_limits<std::int32_t>::max()
                                 ? PlainEntry::Type::Int
                                 : PlainEntry::Type::WideInt;
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                const int size = sqlite3_column_bytes(statement, 1);
                entry.type = PlainEntry::Type::String;
                if (text) entry.text.assign(text, static_cast<std::size_t>(size));
                break;
            }
            default:
                entry.type = PlainEntry::Type::Other;
                break;
        }
        plainCopy_.emplace(keyOf(statement), std::move(entry));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc == SQLITE_OK ? SQLITE_ERROR : rc;

    statement = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM obscured", -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) continue;
        std::string key = keyOf(statement);
        ObscuredEntry entry;
        // The type first: asking for the bytes may convert the value and blur its type.
        if (sqlite3_column_type(statement, 1) == SQLITE_BLOB) {
            const void* data = sqlite3_column_blob(statement, 1);
            const int size = sqlite3_column_bytes(statement, 1);
            if (data != nullptr && size == static_cast<int>(kObscuredSize)) {
                entry = decodeObscured(key, static_cast<const std::uint8_t*>(data));
            }
        }
        obscuredCopy_.emplace(std::move(key), entry);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    return SQLITE_OK;
}

void SqlitePreferences::Impl::openInMemory() {
    persistent_ = false;
    std::string why;
    if (open({}, true, why) != OpenOutcome::Ready) {
        log_.error("prefs: cannot even open an in-memory database (" + why +
                   "); preferences are not kept at all");
    }
}

// Moves the damaged file (and SQLite's companion files) to prefs.sqlite.corrupt-<time>[-<n>],
// never replacing anything already there.
std::optional<fs::path> SqlitePreferences::Impl::moveAside(std::string& why) {
    const std::string stamp = timestampNow();
    fs::path target;
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1000) {
            why = "too many damaged files already kept";
            return std::nullopt;
        }
        target = withSuffix(
            file_, ".corrupt-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : ""));
        bool taken = pathTaken(target);
        for (std::string_view companion : kCompanions) {
            taken = taken || pathTaken(withSuffix(target, companion));
        }
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(file_, target, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    for (std::string_view companion : kCompanions) {
        const fs::path from = withSuffix(file_, companion);
        if (!pathTaken(from)) continue;
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec) {
            log_.error("prefs: could not move " + from.string() + " aside (" + ec.message() + ")");
        }
    }
    return target;
}

void SqlitePreferences::Impl::close() {
    plainCopy_.clear();
    obscuredCopy_.clear();
    for (sqlite3_stmt** statement :
         {&statements_.plainSet, &statements_.plainClear, &statements_.obscuredSet,
          &statements_.obscuredClear, &statements_.begin, &statements_.commit,
          &statements_.rollback, &statements_.checkpoint}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) {
        const int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK) {
            log_.error(std::string("prefs: closing the database failed: ") + sqlite3_errstr(rc));
            sqlite3_close_v2(db_);
        }
        db_ = nullptr;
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
        reportException(operation, key, e.what());
    } catch (...) {
        reportException(operation, key, "unknown failure");
    }
    return fallback;
}

template <typename Operation>
void SqlitePreferences::Impl::guarded(const char* operation, std::string_view key,
                                      Operation&& run) {
    try {
        run();
    } catch (const std::exception& e) {
        reportException(operation, key, e.what());
    } catch (...) {
        reportException(operation, key, "unknown failure");
    }
}

void SqlitePreferences::Impl::reportException(const char* operation, std::string_view key,
                                              const char* what) noexcept {
    try {
        log_.error("prefs: " + std::string(operation) +
                   (key.empty() ? std::string() : " '" + std::string(key) + "'") +
                   " failed: " + what);
    } catch (...) {
        // Out of memory even for the message; the caller still gets its default.
    }
}

void SqlitePreferences::Impl::reportFailure(const char* operation, std::string_view key, int rc) {
    log_.error("prefs: " + std::string(operation) +
               (key.empty() ? std::string() : " '" + std::string(key) + "'") +
               " failed: " + sqlite3_errmsg(db_) + " (" + sqlite3_errstr(rc) + ")");
}

// Steps a statement that returns no rows; false (and logged) when it did not complete.
bool SqlitePreferences::Impl::step(sqlite3_stmt* statement, const char* operation,
                                   std::string_view key) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    reportFailure(operation, key, rc);
    return false;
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
    sqlite3_stmt* statement = statements_.plainSet;
    if (!statement) return;
    StatementUse use(statement);
    bindKey(statement, key);
    sqlite3_bind_int(statement, 2, value);
    step(statement, "setInt", key);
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
    sqlite3_stmt* statement = statements_.plainSet;
    if (!statement) return;
    StatementUse use(statement);
    bindKey(statement, key);
    const int rc = bindText(statement, 2, value);
    if (rc != SQLITE_OK) {
        reportFailure("setString", key, rc);
        return;
    }
    step(statement, "setString", key);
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

// Copies everything committed so far from the write-ahead log into the database file itself,
// syncing both: afterwards prefs.sqlite alone holds every earlier write.
void SqlitePreferences::Impl::flush() {
    sqlite3_stmt* statement = statements_.checkpoint;
    if (!statement) return;
    StatementUse use(statement);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) {
        reportFailure("flush", {}, rc);
        return;
    }
    const int busy = sqlite3_column_int(statement, 0);
    const int logFrames = sqlite3_column_int(statement, 1);
    const int copiedFrames = sqlite3_column_int(statement, 2);
    if (busy != 0 || logFrames != copiedFrames) {
        log_.error("prefs: flush copied " + std::to_string(copiedFrames) + " of " +
                   std::to_string(logFrames) + " logged pages; another reader is holding the file");
    }
}

// The game's "erase all progress": both tables in one transaction. The copies are emptied
// whatever SQLite says, like any other write.
void SqlitePreferences::Impl::deleteEverything() {
    plainCopy_.clear();
    obscuredCopy_.clear();
    if (!statements_.begin) return;
    {
        StatementUse use(statements_.begin);
        if (!step(statements_.begin, "deleteAll", {})) return;
    }
    bool done = false;
    {
        StatementUse use(statements_.plainClear);
        done = step(statements_.plainClear, "deleteAll", {});
    }
    if (done) {
        StatementUse use(statements_.obscuredClear);
        done = step(statements_.obscuredClear, "deleteAll", {});
    }
    if (done) {
        StatementUse use(statements_.commit);
        done = step(statements_.commit, "deleteAll", {});
    }
    if (!done && !sqlite3_get_autocommit(db_)) {
        StatementUse use(statements_.rollback);
        step(statements_.rollback, "deleteAll", {});
    }
}

// ---------------------------------------------------------------------------------------------
// The obscured store
//
// A value is kept as 22 bytes: format (1), type tag (1), nonce (8), the value's 4 little-endian
// bytes XORed with a key stream (4), and a check over the format, tag, nonce, hidden bytes and
// key name (8). The stream and the check are keyed hashes under keys derived from the obscuring
// key, so the stored bytes say nothing about the number, the same number never looks the same
// twice, and a row edited or copied from another key fails its check.

std::uint64_t SqlitePreferences::Impl::nextNonce() {
    // splitmix64
    std::uint64_t z = (nonceState_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint32_t SqlitePreferences::Impl::keyStream(std::string_view key, std::uint8_t tag,
                                                 const std::uint8_t* nonce) {
    return static_cast<std::uint32_t>(
        SipHasher(hideKey_).add(tag).add(nonce, kNonceSize).add(key).finish());
}

std::uint64_t SqlitePreferences::Impl::check(std::string_view key, std::uint8_t tag,
                                             const std::uint8_t* nonce,
                                             const std::uint8_t* hidden) {
    return SipHasher(checkKey_)
        .add(kObscuredFormat)
        .add(tag)
        .add(nonce, kNonceSize)
        .add(hidden, kValueSize)
        .add(key)
        .finish();
}

void SqlitePreferences::Impl::writeObscured(const char* operation, std::string_view key,
                                            std::uint8_t tag, std::uint32_t bits) {
    remember(obscuredCopy_, key, ObscuredEntry{tag, false, bits ^ sessionMask_});
    sqlite3_stmt* statement = statements_.obscuredSet;
    if (!statement) return;
    ObscuredBlob blob{};
    blob[0] = kObscuredFormat;
    blob[1] = tag;
    storeLittleEndian(&blob[kNonceAt], nextNonce(), kNonceSize);
    storeLittleEndian(&blob[kValueAt], bits ^ keyStream(key, tag, &blob[kNonceAt]), kValueSize);
    storeLittleEndian(&blob[kCheckAt], check(key, tag, &blob[kNonceAt], &blob[kValueAt]),
                      kCheckSize);

    StatementUse use(statement);
    bindKey(statement, key);
    sqlite3_bind_blob(statement, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    step(statement, operation, key);
}

// Checks one stored blob of kObscuredSize bytes; a row that fails comes back as kTagBroken.
ObscuredEntry SqlitePreferences::Impl::decodeObscured(std::string_view key,
                                                      const std::uint8_t* blob) {
    const std::uint8_t tag = blob[1];
    const bool intact = blob[0] == kObscuredFormat && (tag == kTagInt || tag == kTagFloat) &&
                        loadLittleEndian(&blob[kCheckAt], kCheckSize) ==
                            check(key, tag, &blob[kNonceAt], &blob[kValueAt]);
    if (!intact) return ObscuredEntry{};
    const auto hidden = static_cast<std::uint32_t>(loadLittleEndian(&blob[kValueAt], kValueSize));
    const std::uint32_t bits = hidden ^ keyStream(key, tag, &blob[kNonceAt]);
    return ObscuredEntry{tag, false, bits ^ sessionMask_};
}

std::optional<std::uint32_t> SqlitePreferences::Impl::readObscured(std::string_view key,
                                                                   std::uint8_t tag) {
    const auto found = obscuredCopy_.find(key);
    if (found == obscuredCopy_.end()) return std::nullopt;
    ObscuredEntry& entry = found->second;
    if (entry.tag == kTagBroken) {
        reportTampered(key, entry);
        return std::nullopt;
    }
    // An intact value of the other type: the key is just not holding what was asked for.
    if (entry.tag != tag) return std::nullopt;
    return entry.masked ^ sessionMask_;
}

PrefKind SqlitePreferences::Impl::obscuredKind(std::string_view key) {
    const auto found = obscuredCopy_.find(key);
    if (found == obscuredCopy_.end()) return PrefKind::Missing;
    ObscuredEntry& entry = found->second;
    switch (entry.tag) {
        case kTagInt:
            return PrefKind::Int;
        case kTagFloat:
            return PrefKind::Float;
        default:
            reportTampered(key, entry);
            return PrefKind::Missing;
    }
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
    sqlite3_stmt* statement = statements_.obscuredClear;
    if (!statement) return;
    StatementUse use(statement);
    step(statement, "obscured deleteAll", {});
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
