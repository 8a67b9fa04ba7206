#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace curbside {

/// The player's saved preferences and progress: one SQLite file, `prefs.sqlite`, in the data
/// folder, holding both the plain store and the obscured store (each in its own table).
///
/// Both tables are loaded into memory when the file opens (obscured values checked there, once)
/// and every read is answered from that copy without touching SQLite. Every write goes to the
/// copy and to the file, and is committed before the call returns (a transaction's writes when
/// it commits, all in one), so it survives the game being killed; every read sees the latest
/// write. A write SQLite refuses is logged, still reads back, and waits to be saved later. The file
/// is not read again while it is open: changes other programs make to it meanwhile are not seen.
///
/// Nothing here throws: failures are written to the log. A damaged file is moved aside (never
/// overwritten) and the game starts again with empty stores; a file holding values that fail
/// their check is copied aside before the session's first write; a file from a newer build is
/// read but never written, the session running in memory; if no file can be used at all, the
/// stores live in memory for the session. See docs/SAVED_DATA.md for the file layout.
///
/// Use from one thread. The log must outlive this object.
class SqlitePreferences {
  public:
    /// The obscuring key the app's settings fall back to when the player's settings name none.
    static constexpr std::string_view kDefaultObscuringKey = "curbside/prefs/obscure/v1";
    /// The database file's name inside the data folder.
    static constexpr std::string_view kFileName = "prefs.sqlite";

    /// Opens (or creates) `dataFolder/prefs.sqlite`, creating the folder if it is missing.
    /// `obscuringKey` keys the obscured store; values written under one key read as missing
    /// (and are reported) under another.
    SqlitePreferences(const std::filesystem::path& dataFolder, Log& log, std::string obscuringKey);
    ~SqlitePreferences();

    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    PlainPreferenceStore& plain();
    ObscuredPreferenceStore& obscured();

    /// False when no file could be used and the stores only last for this session.
    bool persistent() const;
    /// True while some of the session's writes are not in the file: it refused them (another
    /// program holds it locked, the disk is full). They read back as written all the same, and
    /// are saved with the next write or by keepSaving(), oldest first, each transaction whole.
    bool unsaved() const;
    /// Told when the file refuses a write of the session (false: at each such write or
    /// transaction, never at the quiet retries) and when every write that waited has reached it
    /// after all (true, once).
    void setSavedListener(std::function<void(bool saved)> listener);
    /// Real time passes (once a frame): writes the file refused are tried again once a second,
    /// never waiting for a lock long enough to hold a frame up. Nothing to do costs a test.
    void keepSaving(double realSeconds);
    /// Path of the database file (whether or not it could be used).
    const std::filesystem::path& file() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace curbside
