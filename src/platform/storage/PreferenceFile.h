#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace curbside {

/// The SQLite file behind the preference stores (see docs/SAVED_DATA.md): opening it, probing it
/// right after opening, moving a damaged one aside as `<name>.corrupt-<local time>` and starting
/// afresh, only reading a file written by a newer build, and falling back to an in-memory
/// database when no file can be used; then, during play, running the stores' statements,
/// keeping a copy of the file aside when the stores ask, and logging what SQLite refuses.
///
/// What the tables are and what is read from them belongs to the stores: they pass it in as
/// the Schema (or Setup) of open(). Nothing here throws: failures are written to the log as
/// "prefs: ...".
///
/// Use from one thread. The log must outlive this object.
class PreferenceFile {
  public:
    /// What the stores do with a connection that has proved usable: create their tables
    /// (exec), prepare their statements (prepare) and read their rows (forEachRow). Returns an
    /// SQLite result code; anything but SQLITE_OK gives the connection up, as damage when the
    /// code says so. It runs again for each connection tried (at most three: the file, a fresh
    /// file after moving a damaged one aside, memory).
    using Setup = std::function<int()>;

    /// How the stores use the file, in two steps.
    struct Schema {
        /// The `PRAGMA user_version` this build writes. A file holding a higher one was written
        /// by a newer build: it is loaded but never written, and the session runs on an
        /// in-memory database instead.
        int version = 0;
        /// Creates the tables and prepares the statements, on every connection the stores may
        /// keep (never on a newer file).
        Setup create;
        /// Reads the rows, on every file connection (after create, or alone on a newer file);
        /// never on an in-memory database, which starts empty. May be empty.
        Setup load;
    };

    /// Resets a statement and drops its bindings on every way out of a call.
    class Use {
      public:
        explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

      private:
        sqlite3_stmt* statement_;
    };

    explicit PreferenceFile(Log& log);
    ~PreferenceFile();

    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;

    /// Opens (or creates) `dataFolder/fileName`, creating the folder if it is missing, and logs
    /// which file is in use or why none is. Call once.
    void open(const std::filesystem::path& dataFolder, std::string_view fileName,
              const Schema& schema);
    /// The same with one Setup that creates and loads alike, whatever version the file says.
    void open(const std::filesystem::path& dataFolder, std::string_view fileName,
              const Setup& setup);

    /// False when no file is written this session: none could be used, or it came from a newer
    /// build. The database then only lasts for this session.
    bool persistent() const { return persistent_; }
    /// Path of the database file (whether or not it could be used).
    const std::filesystem::path& path() const { return path_; }
    /// The `PRAGMA user_version` of the file being loaded or in use (0 for a new file or an
    /// in-memory database).
    int fileVersion() const { return fileVersion_; }

    // For the Setup.

    int exec(const char* sql);
    /// The Setup found that the file is not a save it can use (a table missing or of the wrong
    /// shape): returns SQLITE_CORRUPT, and `reason` ("damaged (...)", "not a save of this game
    /// (...)") is what the log says of the file as it is moved aside.
    int refuse(std::string reason);
    /// Prepares a statement kept for the whole connection into `statement`. When the connection
    /// closes the statement is finalized and `statement` set back to null, so a null statement
    /// means "no database": `statement` must outlive this object.
    int prepare(sqlite3_stmt*& statement, const char* sql);
    /// Runs a query once, handing every row to `row`; SQLITE_OK when every row was read.
    int forEachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row);

    // During play.

    /// Binds text as text, never as SQL NULL (an empty view may carry no pointer at all).
    static int bindText(sqlite3_stmt* statement, int index, std::string_view text);
    /// Steps a statement that returns no rows; false (and logged naming the operation and key)
    /// when it did not complete. Leaves resetting to a Use.
    bool step(sqlite3_stmt* statement, const char* operation, std::string_view key);
    /// Steps a statement without bindings and resets it; false when it did not complete
    /// (logged) or when there is no database (`statement` is null: nothing to log).
    bool run(sqlite3_stmt* statement, const char* operation);
    /// Runs `writes` (which returns an SQLite result code) in one transaction, rolled back when
    /// it or the commit fails, so that the file holds all of its writes or none. Returns
    /// SQLITE_OK once committed, else the code of what failed; logs nothing. SQLITE_MISUSE when
    /// there is no database.
    int transaction(const std::function<int()>& writes);
    /// How long a write waits for another program's lock before it gives up (SQLite's busy
    /// timeout). During play it is kPlayPatienceMs, so that a lock never holds a frame up.
    void setPatience(int milliseconds);
    static constexpr int kPlayPatienceMs = 10;
    /// Copies everything committed so far from the write-ahead log into the database file
    /// itself, syncing both; logged as "flush" when it cannot.
    void checkpoint();
    /// Copies the file in use to `<name>.<kind>-<local time>` (never replacing anything there),
    /// after a checkpoint so that the copy alone holds every committed write; when another
    /// reader keeps the checkpoint from finishing, the write-ahead log is copied alongside as
    /// `...-wal`. Returns the copy, or nothing with the reason in `why`. Logs nothing.
    std::optional<std::filesystem::path> keepCopy(std::string_view kind, std::string& why);

    /// Logs a failed operation: "prefs: <operation> '<key>' failed: <SQLite's words> (<code>)",
    /// what the system says behind a disk error (a full disk, a file-size limit), then
    /// `consequence` ("; ..." or empty). SQLite's words are those of the last failure that
    /// step(), transaction() or checkpoint() met.
    void reportFailure(const char* operation, std::string_view key, int rc,
                       std::string_view consequence = {});
    void reportException(const char* operation, std::string_view key, const char* what) noexcept;

  private:
    // Ready: use it. Newer: written by a newer build, only to be loaded. Damaged: move it aside.
    // Failed: cannot be used (why says so), but nothing is wrong with what it holds.
    enum class Outcome { Ready, Newer, Damaged, Failed };

    Outcome connect(bool inMemory, const Schema& schema, std::string& why);
    Outcome probe(int knownVersion, std::string& why);
    Outcome loadNewer(const Schema& schema, std::string& why);
    void connectInMemory(const Schema& schema);
    std::optional<std::filesystem::path> freeName(std::string_view kind, std::string& why) const;
    std::optional<std::filesystem::path> moveAside(std::string& why);
    // What SQLite's `rc` says is wrong with the file, in words for the log.
    std::string explain(int rc) const;
    // Whether a failure is a full disk (or a file-size limit or a used-up quota, which the game
    // treats alike): nothing when it is not, else what the system says more (" (...)" or "").
    static std::optional<std::string> fullDisk(int rc, int systemError);
    // Why the folder of a file not made yet cannot be written to (an errno), 0 when it can or
    // the file is there.
    int folderWriteError() const;
    // Keeps what SQLite said of the failure just seen, for reportFailure.
    void noteFailure();
    void close();

    Log& log_;
    std::filesystem::path path_;
    bool persistent_ = false;
    int fileVersion_ = 0;
    // Set by refuse(): why the Setup gave the file up.
    std::string refusal_;
    // What SQLite said of the last failure during play (noteFailure).
    std::string failureMessage_;
    int failureSystemError_ = 0;
    sqlite3* db_ = nullptr;
    // Every statement prepared for the connection, with where its owner keeps it.
    std::vector<sqlite3_stmt**> prepared_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* checkpoint_ = nullptr;
};

}  // namespace curbside
