#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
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
/// afresh, and falling back to an in-memory database when no file can be used; then, during
/// play, running the stores' statements and logging what SQLite refuses.
///
/// What the tables are and what is read from them belongs to the stores: they pass it in as
/// the Setup of open(). Nothing here throws: failures are written to the log as "prefs: ...".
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
              const Setup& setup);

    /// False when no file could be used and the database only lasts for this session.
    bool persistent() const { return persistent_; }
    /// Path of the database file (whether or not it could be used).
    const std::filesystem::path& path() const { return path_; }

    // For the Setup.

    int exec(const char* sql);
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
    /// Runs `statements` (no bindings) in one transaction, rolled back if any fails; false
    /// (and logged) when they did not all commit, or when there is no database.
    bool runTogether(const char* operation, std::initializer_list<sqlite3_stmt*> statements);
    /// Copies everything committed so far from the write-ahead log into the database file
    /// itself, syncing both; logged as "flush" when it cannot.
    void checkpoint();

    void reportFailure(const char* operation, std::string_view key, int rc);
    void reportException(const char* operation, std::string_view key, const char* what) noexcept;

  private:
    enum class Outcome { Ready, Damaged, Failed };

    Outcome connect(bool inMemory, const Setup& setup, std::string& why);
    Outcome probe(std::string& why);
    void connectInMemory(const Setup& setup);
    std::optional<std::filesystem::path> moveAside(std::string& why);
    void close();

    Log& log_;
    std::filesystem::path path_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    // Every statement prepared for the connection, with where its owner keeps it.
    std::vector<sqlite3_stmt**> prepared_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* checkpoint_ = nullptr;
};

}  // namespace curbside
