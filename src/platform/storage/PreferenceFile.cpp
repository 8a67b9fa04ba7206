#include "platform/storage/PreferenceFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <limits>
#include <system_error>

namespace curbside {

namespace fs = std::filesystem;

namespace {

// Extended codes keep the primary code in their low byte, so the mask is needed:
// SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool pathTaken(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken. So does a path
    // that cannot be examined, because its type is then none rather than not_found.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    // += appends to the file name itself, where / would start a new path component.
    result += std::string(suffix);
    return result;
}

// Files SQLite keeps next to a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

// Every SQLite database begins with these 16 bytes.
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
// Header byte 18 is the file format SQLite may write: 1 (rollback journal) or 2 (write-ahead
// log). SQLite only reads a file that says more, as if it were read-only.
constexpr std::size_t kWriteVersionAt = 18;
constexpr unsigned char kHighestWriteVersion = 2;

// The database header (the first 100 bytes, fewer if the file is shorter) as it is on disk;
// nothing when the file cannot be read.
std::optional<std::string> headerOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string header(100, '\0');
    // A file shorter than 100 bytes sets eofbit and failbit but not badbit, so it is no error
    // here. gcount() then gives the real length; an empty file yields an empty string, which
    // callers tell apart from nullopt.
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    if (in.bad()) return std::nullopt;
    header.resize(static_cast<std::size_t>(in.gcount()));
    return header;
}

// quick_check may answer over several lines; the log keeps one line per event.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// The text takes 15 characters and resolves to one second, so two calls within the same second
// return the same stamp; freeName() adds a number to tell them apart.
std::string timestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// An empty key drops the quoted part: "open" gives "prefs: open failed: ...", while "set" with key
// "volume" gives "prefs: set 'volume' failed: ...".
std::string failureLine(const char* operation, std::string_view key, std::string_view detail) {
    return "prefs: " + std::string(operation) +
           (key.empty() ? std::string() : " '" + std::string(key) + "'") +
           " failed: " + std::string(detail);
}

}  // namespace

PreferenceFile::Use::~Use() {
    // The reset ends the statement's run, but bindings survive it and need their own call. Its
    // result is ignored because it only repeats the error of the last step, which the caller has
    // already seen.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

PreferenceFile::PreferenceFile(Log& log) : log_(log) {}

PreferenceFile::~PreferenceFile() {
    close();
}

// ---------------------------------------------------------------------------------------------
// Opening

void PreferenceFile::open(const fs::path& dataFolder, std::string_view fileName,
                          const Setup& setup) {
    // No file version can exceed the largest int, so probe() never answers Newer here. The Setup
    // goes in as create, which also runs on an in-memory database; load stays empty.
    open(dataFolder, fileName, Schema{std::numeric_limits<int>::max(), setup, {}});
}

void PreferenceFile::open(const fs::path& dataFolder, std::string_view fileName,
                          const Schema& schema) {
    try {
        path_ = dataFolder / fileName;
        std::error_code ec;
        fs::create_directories(dataFolder, ec);
        if (ec) {
            log_.error("prefs: cannot create the data folder " + dataFolder.string() + " (" +
                       ec.message() + "); preferences are kept in memory for this session");
            connectInMemory(schema);
            return;
        }

        // SQLite takes a file of 0 bytes for a new database; one the game finds already there
        // is a save that lost everything it held (a power cut before its first bytes reached the
        // disk), and the log says so.
        std::error_code sizeError;
        const bool wasEmpty = fs::is_regular_file(path_, sizeError) &&
                              fs::file_size(path_, sizeError) == 0 && !sizeError;

        std::string why;
        Outcome outcome = connect(false, schema, why);
        if (outcome == Outcome::Newer) {
            log_.error("prefs: " + path_.string() +
                       " was written by a newer version of the game (schema version " +
                       std::to_string(fileVersion_) + ", this version knows " +
                       std::to_string(schema.version) +
                       "); loaded what this version can read and left the file as it is: "
                       "nothing is saved this session");
            connectInMemory(schema);
            return;
        }
        if (outcome == Outcome::Damaged) {
            const std::string damage = why;
            const std::optional<fs::path> movedTo = moveAside(why);
            if (!movedTo) {
                log_.error("prefs: " + path_.string() + " is " + damage +
                           " and could not be moved aside (" + why +
                           "); preferences are kept in memory for this session");
                connectInMemory(schema);
                return;
            }
            log_.error("prefs: " + path_.string() + " is " + damage + "; moved it to " +
                       movedTo->string() + " and started with empty preferences");
            outcome = connect(false, schema, why);
        }
        if (outcome != Outcome::Ready) {
            log_.error("prefs: cannot use " + path_.string() + ": it is " + why +
                       "; preferences are kept in memory for this session");
            connectInMemory(schema);
            return;
        }
        persistent_ = true;
        if (wasEmpty) {
            log_.error("prefs: " + path_.string() +
                       " was empty (0 bytes: nothing an earlier session saved is in it); started "
                       "with empty preferences");
        }
        log_.info("prefs: using " + path_.string());
    } catch (const std::exception& e) {
        reportException("open", {}, e.what());
        if (!db_) connectInMemory(schema);
    } catch (...) {
        reportException("open", {}, "unknown failure");
        if (!db_) connectInMemory(schema);
    }
}

PreferenceFile::Outcome PreferenceFile::connect(bool inMemory, const Schema& schema,
                                                std::string& why) {
    fileVersion_ = 0;
    refusal_.clear();
    const std::string name = inMemory ? std::string(":memory:") : path_.string();
    int rc =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = explain(rc);
        close();
        return isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has proved readable, closing must not write anything into it; a file from
    // a newer build never proves so.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Outcome outcome = inMemory ? Outcome::Ready : probe(schema.version, why);
    if (outcome == Outcome::Newer) outcome = loadNewer(schema, why);
    if (outcome == Outcome::Ready) {
        // Another program's lock (a database browser's transaction) must not hold a frame up:
        // a write waits this long at most, and is kept to be tried again (see the stores).
        sqlite3_busy_timeout(db_, kPlayPatienceMs);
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
            &journalMode, nullptr);
        if (rc == SQLITE_OK && !inMemory && journalMode != "wal") {
            log_.error("prefs: " + path_.string() + " cannot use a write-ahead log (journal mode " +
                       journalMode + "); writes are slower but still safe");
        }
        const std::pair<sqlite3_stmt**, const char*> own[] = {
            {&begin_, "BEGIN IMMEDIATE"},
            {&commit_, "COMMIT"},
            {&rollback_, "ROLLBACK"},
            {&checkpoint_, "PRAGMA wal_checkpoint(PASSIVE)"},
        };
        for (const auto& [statement, sql] : own) {
            if (rc == SQLITE_OK) rc = prepare(*statement, sql);
        }
        if (rc == SQLITE_OK && schema.create) rc = schema.create();
        if (rc == SQLITE_OK && !inMemory && schema.load) rc = schema.load();
        if (rc != SQLITE_OK) {
            why = refusal_.empty() ? explain(rc) : refusal_;
            outcome = isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
        }
    }
    if (outcome != Outcome::Ready) {
        close();
        return outcome;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Outcome::Ready;
}

// SQLite opens any file without complaint; the first real read is what finds out whether it is
// a database at all, and the quick check whether its pages hold together. SQLite takes a file
// of one byte for an empty database (and would write over it), so the header is looked at
// first: a file that holds anything must begin with SQLite's.
PreferenceFile::Outcome PreferenceFile::probe(int knownVersion, std::string& why) {
    const std::optional<std::string> header = headerOf(path_);
    // An unreadable header is not taken for damage: SQLite meets the same obstacle below and names
    // the cause. An empty file passes as a new database, while one of 1 to 15 bytes cannot match
    // the 16-byte start and counts as damaged.
    if (header && !header->empty() && !header->starts_with(kMagic)) {
        why = "not a database (it does not begin with SQLite's header)";
        return Outcome::Damaged;
    }
    // The count itself is unused; running the query makes SQLite read the file, and the result
    // code is what matters.
    int rc = forEachRow("SELECT count(*) FROM sqlite_schema", [](sqlite3_stmt*) {});
    std::string verdict = "ok";
    if (rc == SQLITE_OK) {
        // With the limit of 1 the check stops at the first problem, so one row comes back: "ok" or
        // a description. A null text becomes an empty verdict, which is not "ok" and therefore
        // counts as damage.
        rc = forEachRow("PRAGMA quick_check(1)", [&](sqlite3_stmt* statement) {
            const auto* text = sqlite3_column_text(statement, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
        });
    }
    if (rc == SQLITE_OK) {
        rc = forEachRow("PRAGMA user_version", [&](sqlite3_stmt* statement) {
            fileVersion_ = sqlite3_column_int(statement, 0);
        });
    }
    if (rc != SQLITE_OK) {
        why = explain(rc);
        return isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }
    // Checked before the version, so a damaged file is moved aside even when a newer build wrote
    // it.
    if (verdict != "ok") {
        why = "damaged (integrity check: " + oneLine(verdict) + ")";
        return Outcome::Damaged;
    }
    // Nothing is written to a newer file, so whether it could be does not matter.
    if (fileVersion_ > knownVersion) return Outcome::Newer;
    // SQLite may open a file read-only although writing was asked for, and still report success.
    // The outcome is Failed and not Damaged, so open() leaves the file in its place.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        const bool headerForbids =
            header && header->size() > kWriteVersionAt &&
            static_cast<unsigned char>((*header)[kWriteVersionAt]) > kHighestWriteVersion;
        why = headerForbids
                  ? "damaged: its header forbids writing it (write version " +
                        std::to_string(static_cast<unsigned char>((*header)[kWriteVersionAt])) + ")"
                  : explain(SQLITE_READONLY);
        return Outcome::Failed;
    }
    return Outcome::Ready;
}

// A file from a newer build is read and left exactly as it is: no journal mode is set, no table
// created, nothing written, and it closes without a checkpoint.
PreferenceFile::Outcome PreferenceFile::loadNewer(const Schema& schema, std::string& why) {
    const int rc = schema.load ? schema.load() : SQLITE_OK;
    if (rc == SQLITE_OK) return Outcome::Newer;
    why = explain(rc);
    // Damage that shows only while the rows are read still sends the file through moveAside() in
    // open().
    return isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
}

std::string PreferenceFile::explain(int rc) const {
    // What the system said behind SQLite's code, where that tells the cases apart: a folder
    // the game may not write is read-only, not "impossible to open"; a disk that reports an
    // error because it is full is full.
    const int systemError = db_ ? sqlite3_system_errno(db_) : 0;
    const std::optional<std::string> full = fullDisk(rc, systemError);
    std::string what;
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            what = "not a database";
            break;
        case SQLITE_CORRUPT:
            what = "damaged";
            break;
        case SQLITE_READONLY:
            what = systemError == EROFS ? "read-only (on a file system mounted read-only)"
                                        : "read-only (no permission to write it or its folder)";
            break;
        case SQLITE_CANTOPEN:
            // A save not made yet, in a folder the game may not write: SQLite's last try,
            // to open it for reading, leaves ENOENT, so the folder is asked itself.
            if (const int folder = folderWriteError(); folder == EROFS) {
                what = "read-only (on a file system mounted read-only)";
            } else if (systemError == EACCES || systemError == EPERM || folder != 0) {
                what = "read-only (no permission to write it or its folder)";
            } else if (systemError == EROFS) {
                what = "read-only (on a file system mounted read-only)";
            } else if (full) {
                what = "on a full disk" + *full;
            } else if (systemError == EISDIR) {
                what = "impossible to open (a folder in its place)";
            } else {
                what = "impossible to open (a folder in its place, or no permission)";
            }
            break;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            what = "off limits (access denied)";
            break;
        case SQLITE_IOERR:
            if (full) {
                what = "on a full disk" + *full;
            } else if (systemError == EROFS) {
                what = "read-only (on a file system mounted read-only)";
            } else {
                what = "on a disk that reported an error";
            }
            break;
        case SQLITE_FULL:
            what = "on a full disk" + full.value_or("");
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            what = "locked by another program";
            break;
        case SQLITE_NOMEM:
            what = "too big for the memory left";
            break;
        default:
            what = std::string("unusable: ") + sqlite3_errstr(rc);
            break;
    }
    // SQLite's own words, when they are about this failure and say more than the code does.
    if (db_ && (sqlite3_errcode(db_) & 0xff) == (rc & 0xff) &&
        std::strcmp(sqlite3_errmsg(db_), sqlite3_errstr(rc)) != 0) {
        what += std::string(" (SQLite: ") + sqlite3_errmsg(db_) + ")";
    }
    return what;
}

int PreferenceFile::folderWriteError() const {
    if (pathTaken(path_)) return 0;
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::optional<std::string> PreferenceFile::fullDisk(int rc, int systemError) {
    const int primary = rc & 0xff;
    if (primary != SQLITE_FULL && primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN) return {};
    // A file-size limit (the shell's ulimit -f) fails a write as a full disk would, and is
    // handled as one; SQLite itself only calls it a disk I/O error.
    if (systemError == EFBIG) return " (the file may grow no larger: a file-size limit)";
    if (systemError == EDQUOT) return " (the disk quota is used up)";
    if (systemError == ENOSPC || primary == SQLITE_FULL) return "";
    return {};
}

// When even this fails, connect() has closed the connection and set the prepared statements to
// null, so run() and checkpoint() return without touching a database.
void PreferenceFile::connectInMemory(const Schema& schema) {
    persistent_ = false;
    std::string why;
    if (connect(true, schema, why) != Outcome::Ready) {
        log_.error("prefs: cannot even open an in-memory database (" + why +
                   "); preferences are not kept at all");
    }
}

// <name>.<kind>-<time>[-<n>]: the first such name that neither it nor any of its companions
// holds yet.
std::optional<fs::path> PreferenceFile::freeName(std::string_view kind, std::string& why) const {
    // Taken once, so the candidates differ only in their number: <name>.<kind>-<time>, then the
    // same with -2, -3 and so on up to -1000.
    const std::string stamp = timestampNow();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const fs::path target =
            withSuffix(path_, "." + std::string(kind) + "-" + stamp +
                                  (attempt > 1 ? "-" + std::to_string(attempt) : ""));
        bool taken = pathTaken(target);
        for (std::string_view companion : kCompanions) {
            // A leftover companion would be paired by SQLite with the new file of that name, so it
            // rules the name out as well.
            taken = taken || pathTaken(withSuffix(target, companion));
        }
        if (!taken) return target;
    }
    why = "too many copies already kept";
    return std::nullopt;
}

// Moves the damaged file (and SQLite's companion files) to <name>.corrupt-<time>[-<n>], never
// replacing anything already there.
std::optional<fs::path> PreferenceFile::moveAside(std::string& why) {
    // The connection must be closed by now; connect() sees to that before it returns Damaged.
    const std::optional<fs::path> name = freeName("corrupt", why);
    if (!name) return std::nullopt;
    const fs::path& target = *name;
    std::error_code ec;
    // The database goes first: if it cannot be moved, nothing has changed and its companions are
    // still beside it.
    fs::rename(path_, target, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    for (std::string_view companion : kCompanions) {
        const fs::path from = withSuffix(path_, companion);
        // Companions are often absent, which is no error.
        if (!pathTaken(from)) continue;
        fs::rename(from, withSuffix(target, companion), ec);
        if (ec) {
            // Only logged, because the database itself has already moved and the caller needs its
            // new name.
            log_.error("prefs: could not move " + from.string() + " aside (" + ec.message() + ")");
        }
    }
    return target;
}

// Statements go before the connection, because sqlite3_close refuses with SQLITE_BUSY while one is
// left. Nulling through the stored addresses tells the owners too. A second call finds an empty
// list and a null db_ and does nothing.
void PreferenceFile::close() {
    for (sqlite3_stmt** statement : prepared_) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    prepared_.clear();
    if (db_) {
        const int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK) {
            log_.error(std::string("prefs: closing the database failed: ") + sqlite3_errstr(rc));
            // After a refused close the connection is still alive. close_v2 takes it over and
            // frees it once its last statement is finalized.
            sqlite3_close_v2(db_);
        }
        db_ = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// For the Setup

int PreferenceFile::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int PreferenceFile::refuse(std::string reason) {
    refusal_ = std::move(reason);
    return SQLITE_CORRUPT;
}

int PreferenceFile::prepare(sqlite3_stmt*& statement, const char* sql) {
    // Recorded before preparing, so close() resets the variable even if preparation fails; SQLite
    // leaves null there, and finalizing null does nothing. Prepare into a variable once per
    // connection: a second call would overwrite the first pointer, which could then no longer be
    // finalized.
    prepared_.push_back(&statement);
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
}

// The statement passed to row belongs to this method: row may read columns but must not finalize
// it, and column text lasts only until the next step.
int PreferenceFile::forEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Puts rc back so the loop steps again. Two rows give ROW, ROW, DONE: row runs twice and
        // the result is SQLITE_OK. A failed prepare skips the loop and returns its own code.
        rc = SQLITE_OK;
        row(statement);
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

// ---------------------------------------------------------------------------------------------
// During play

int PreferenceFile::bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, hence the "" in its place. SQLITE_TRANSIENT makes SQLite
    // copy the bytes, so the view may end after this call; index counts from 1.
    return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool PreferenceFile::step(sqlite3_stmt* statement, const char* operation, std::string_view key) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    noteFailure();
    reportFailure(operation, key, rc);
    return false;
}

bool PreferenceFile::run(sqlite3_stmt* statement, const char* operation) {
    // Checked before the Use is built, so its destructor never gets a null statement from here.
    if (!statement) return false;
    Use use(statement);
    return step(statement, operation, {});
}

int PreferenceFile::transaction(const std::function<int()>& writes) {
    if (!begin_) return SQLITE_MISUSE;
    const auto stepOnce = [](sqlite3_stmt* statement) {
        Use use(statement);
        const int rc = sqlite3_step(statement);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    };
    int rc = stepOnce(begin_);
    if (rc == SQLITE_OK) rc = writes();
    if (rc == SQLITE_OK) rc = stepOnce(commit_);
    if (rc == SQLITE_OK) return rc;
    // What SQLite said is kept for the report: the rollback would answer for itself.
    noteFailure();
    if (!sqlite3_get_autocommit(db_)) {
        Use use(rollback_);
        sqlite3_step(rollback_);
    }
    return rc;
}

void PreferenceFile::setPatience(int milliseconds) {
    if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

void PreferenceFile::checkpoint() {
    if (!checkpoint_) return;
    Use use(checkpoint_);
    const int rc = sqlite3_step(checkpoint_);
    if (rc != SQLITE_ROW) {
        noteFailure();
        reportFailure("flush", {}, rc);
        return;
    }
    const int busy = sqlite3_column_int(checkpoint_, 0);
    const int logFrames = sqlite3_column_int(checkpoint_, 1);
    const int copiedFrames = sqlite3_column_int(checkpoint_, 2);
    if (busy != 0 || logFrames != copiedFrames) {
        log_.error("prefs: flush copied " + std::to_string(copiedFrames) + " of " +
                   std::to_string(logFrames) + " logged pages; another reader is holding the file");
    }
}

std::optional<fs::path> PreferenceFile::keepCopy(std::string_view kind, std::string& why) {
    // persistent_ is still false during open(), so a call from create or load ends here too.
    if (!persistent_ || !checkpoint_) {
        why = "no file is in use";
        return std::nullopt;
    }
    // Stays false if the checkpoint step fails, so the log is then copied as well.
    bool complete = false;
    {
        // The inner block resets the checkpoint statement before the files are copied.
        Use use(checkpoint_);
        if (sqlite3_step(checkpoint_) == SQLITE_ROW) {
            complete = sqlite3_column_int(checkpoint_, 0) == 0 &&
                       sqlite3_column_int(checkpoint_, 1) == sqlite3_column_int(checkpoint_, 2);
        }
    }
    const std::optional<fs::path> target = freeName(kind, why);
    if (!target) return std::nullopt;
    std::error_code ec;
    // With copy_options::none an existing target is an error, so a name taken since freeName()
    // looked is not overwritten.
    fs::copy_file(path_, *target, fs::copy_options::none, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    const fs::path log = withSuffix(path_, "-wal");
    if (!complete && pathTaken(log)) {
        // Named after the copy, so that SQLite finds the log when it opens the copy.
        fs::copy_file(log, withSuffix(*target, "-wal"), fs::copy_options::none, ec);
        if (ec) {
            why = "copied it to " + target->string() + " but not its write-ahead log (" +
                  ec.message() + ")";
            // The database copy stays on disk, but the caller gets nothing, because without the
            // log it may lack committed writes.
            return std::nullopt;
        }
    }
    return target;
}

void PreferenceFile::reportFailure(const char* operation, std::string_view key, int rc,
                                   std::string_view consequence) {
    std::string detail = failureMessage_ + " (" + sqlite3_errstr(rc) + ")";
    if (const auto full = fullDisk(rc, failureSystemError_)) detail += ": the disk is full" + *full;
    log_.error(failureLine(operation, key, detail + std::string(consequence)));
}

void PreferenceFile::noteFailure() {
    // SQLite keeps the system's error only for some failures (not for a write to the log that
    // fails at a commit); the process's own is then the failed write's.
    const int lastError = errno;
    failureMessage_ = db_ ? sqlite3_errmsg(db_) : "no database";
    failureSystemError_ = db_ ? sqlite3_system_errno(db_) : 0;
    if (failureSystemError_ == 0) failureSystemError_ = lastError;
}

void PreferenceFile::reportException(const char* operation, std::string_view key,
                                     const char* what) noexcept {
    // Building the line and writing it can both throw, and callers use this inside their own catch
    // blocks.
    try {
        log_.error(failureLine(operation, key, what));
    } catch (...) {
        // Out of memory even for the message; the caller still gets its default.
    }
}

}  // namespace curbside
