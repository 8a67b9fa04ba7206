/*
 * Exercises the opening, running and copying of a SQLite preference file, using temporary folders,
 * logged errors and the files left behind as evidence. A setup callback prepares the tables and
 * statements, and the code it returns decides what follows: damage moves the file aside and runs
 * the setup again on a fresh one, while another failure gives the file up and runs the setup on an
 * in-memory database. A setup can therefore run twice, and persistent() tells afterwards whether
 * the session is on disk. Statements are prepared inside the setup because they belong to the
 * connection open at that moment.
 */
#include "platform/storage/PreferenceFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace curbside {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and an empty log. A PreferenceFile made in a test body is
// destroyed before TearDown deletes the folder, and before the log it was given.
class PreferenceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the name of the folder created.
        std::string pattern = (fs::temp_directory_path() / "curbside-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder_ = pattern;
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const auto& line : log_.lines()) {
            if (line.level == Log::Level::Error) found.push_back(line.text);
        }
        return found;
    }

    // Damaged files kept aside, leaving out SQLite's companion files moved with them.
    std::vector<fs::path> corruptCopies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            // The companions carry the moved file's name plus a suffix, so they match the prefix
            // as well. Counting them would make one damaged file look like up to three.
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("test.sqlite.corrupt-") && !companion)
                found.push_back(entry.path());
        }
        return found;
    }

    Log log_;
    fs::path folder_;
};

TEST_F(PreferenceFileTest, ASetupThatFindsDamageMovesTheFileAsideAndRunsAgainOnAFreshFile) {
    PreferenceFile file(log_);
    int runs = 0;
    file.open(folder_, "test.sqlite", [&] {
        ++runs;
        // The first file holds a row; the fresh one must start without it.
        int rows = 0;
        // On a file that still held the old table this would succeed quietly, and the old row
        // would then show in the count below.
        EXPECT_EQ(file.exec("CREATE TABLE IF NOT EXISTS t (n)"), SQLITE_OK);
        EXPECT_EQ(file.forEachRow("SELECT n FROM t", [&](sqlite3_stmt*) { ++rows; }), SQLITE_OK);
        EXPECT_EQ(rows, 0) << "run " << runs;
        // The first run stores a row and then claims damage although the file is sound: the
        // returned code alone starts the move. The second run accepts the fresh file.
        if (runs > 1) return SQLITE_OK;
        EXPECT_EQ(file.exec("INSERT INTO t VALUES (1)"), SQLITE_OK);
        return SQLITE_CORRUPT;
    });

    EXPECT_EQ(runs, 2);
    // The fresh file is on disk too, so recovering from damage does not cost the session its
    // persistence.
    EXPECT_TRUE(file.persistent());
    EXPECT_EQ(file.path(), folder_ / "test.sqlite");
    EXPECT_TRUE(fs::exists(folder_ / "test.sqlite"));
    EXPECT_EQ(corruptCopies().size(), 1u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("is damaged"), std::string::npos) << errors()[0];
}

TEST_F(PreferenceFileTest, ClosingAConnectionSetsItsStatementsBackToNull) {
    PreferenceFile file(log_);
    sqlite3_stmt* statement = nullptr;
    std::vector<bool> nullOnEntry;
    file.open(folder_, "test.sqlite", [&] {
        // On the second run this shows whether the pointer from the first, closed connection was
        // cleared. A stale one would refer to a finalized statement.
        nullOnEntry.push_back(statement == nullptr);
        const int rc = file.prepare(statement, "SELECT 1");
        EXPECT_EQ(rc, SQLITE_OK);
        EXPECT_NE(statement, nullptr);
        // Gives up the file (not damage, so nothing is moved aside); memory is then accepted.
        return nullOnEntry.size() == 1 ? SQLITE_CANTOPEN : rc;
    });

    // Two entries mean two runs, the first on the file and the second in memory, both starting
    // with a null pointer.
    EXPECT_EQ(nullOnEntry, (std::vector<bool>{true, true}));
    EXPECT_NE(statement, nullptr) << "the in-memory connection keeps its statement";
    EXPECT_FALSE(file.persistent());
    EXPECT_TRUE(corruptCopies().empty());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("kept in memory"), std::string::npos) << errors()[0];
}

TEST_F(PreferenceFileTest, WithoutAnyDatabaseTheStepsDoNothingAndSayNothing) {
    PreferenceFile file(log_);
    sqlite3_stmt* statement = nullptr;
    // This setup fails on every run, so the in-memory database is refused after the file and no
    // connection remains.
    file.open(folder_, "test.sqlite", [&] {
        file.prepare(statement, "SELECT 1");
        return SQLITE_IOERR;
    });

    EXPECT_FALSE(file.persistent());
    EXPECT_EQ(statement, nullptr);
    // Both failures are already in the log; the count is taken here to show that the calls below
    // add nothing to it.
    const std::size_t before = errors().size();
    EXPECT_EQ(before, 2u) << "the file, then memory, could not be used";
    EXPECT_FALSE(file.run(statement, "run"));
    // The step itself would return SQLITE_OK, so this code comes from the transaction call, which
    // has no connection to work on.
    EXPECT_EQ(file.transaction([] { return SQLITE_OK; }), SQLITE_MISUSE);
    file.checkpoint();
    EXPECT_EQ(errors().size(), before);
}

TEST_F(PreferenceFileTest, StatementsRunTogetherCommitAllOrNone) {
    PreferenceFile file(log_);
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* again = nullptr;
    sqlite3_stmt* other = nullptr;
    file.open(folder_, "test.sqlite", [&] {
        int rc = file.exec("CREATE TABLE laps (n INTEGER PRIMARY KEY)");
        // This statement and the next insert the same primary key, so whichever runs second
        // violates the constraint; the third uses a free key.
        if (rc == SQLITE_OK) rc = file.prepare(first, "INSERT INTO laps VALUES (1)");
        if (rc == SQLITE_OK) rc = file.prepare(again, "INSERT INTO laps VALUES (1)");
        if (rc == SQLITE_OK) rc = file.prepare(other, "INSERT INTO laps VALUES (2)");
        return rc;
    });
    ASSERT_TRUE(file.persistent());
    const auto rows = [&] {
        std::vector<int> found;
        EXPECT_EQ(file.forEachRow(
                      "SELECT n FROM laps ORDER BY n",
                      [&](sqlite3_stmt* row) { found.push_back(sqlite3_column_int(row, 0)); }),
                  SQLITE_OK);
        return found;
    };

    // Runs the statements in order within one transaction. The first code other than SQLITE_DONE
    // ends the loop and is handed to transaction, which undoes the earlier inserts; SQLITE_OK lets
    // it commit.
    const auto together = [&](std::vector<sqlite3_stmt*> statements) {
        return file.transaction([&] {
            for (sqlite3_stmt* statement : statements) {
                // The guard lives for one pass of the loop, so it ends before the transaction is
                // committed or rolled back, also on the early return.
                PreferenceFile::Use use(statement);
                if (const int rc = sqlite3_step(statement); rc != SQLITE_DONE) return rc;
            }
            return SQLITE_OK;
        });
    };

    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_PRIMARYKEY is 1555,
    // and 1555 & 0xff is 19, SQLITE_CONSTRAINT. The conflict comes last, so two inserts have
    // succeeded by then and must be undone.
    EXPECT_EQ(together({first, other, again}) & 0xff, SQLITE_CONSTRAINT);
    EXPECT_EQ(rows(), std::vector<int>{}) << "the failure rolled back the earlier inserts";
    EXPECT_EQ(errors(), std::vector<std::string>{}) << "the caller reports it";
    // This call comes after the rollback, when the connection has run another statement, yet the
    // text must still describe the failed insert.
    file.reportFailure("together", {}, SQLITE_CONSTRAINT_PRIMARYKEY);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors()[0].starts_with("prefs: together failed: UNIQUE constraint failed"))
        << errors()[0] << " (SQLite's words for the failure, not the rollback's)";

    // Succeeds only because row 1 was rolled back, and shows that statements from a failed
    // transaction can be run again.
    EXPECT_EQ(together({first, other}), SQLITE_OK);
    EXPECT_EQ(rows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(PreferenceFileTest, EachFailureIsNamedForWhatItIs) {
    struct Failure {
        int rc;
        std::string says;  // what follows the file's name
        bool damage;       // moved aside rather than given up
    };
    const std::string keptInMemory = "; preferences are kept in memory for this session";
    const std::string readOnly = ": it is read-only (no permission to write it or its folder)";
    // The first two codes lead to a moved file, the others to memory. Extended codes must be
    // worded like their primary code: SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff is 8,
    // SQLITE_READONLY. SQLITE_ERROR has no wording of its own and shows SQLite's message.
    const std::vector<Failure> failures = {
        {SQLITE_NOTADB, " is not a database; moved it to ", true},
        {SQLITE_CORRUPT, " is damaged; moved it to ", true},
        {SQLITE_READONLY, readOnly + keptInMemory, false},
        {SQLITE_READONLY_DIRECTORY, readOnly + keptInMemory, false},
        {SQLITE_CANTOPEN,
         ": it is impossible to open (a folder in its place, or no permission)" + keptInMemory,
         false},
        {SQLITE_PERM, ": it is off limits (access denied)" + keptInMemory, false},
        {SQLITE_IOERR_SHORT_READ, ": it is on a disk that reported an error" + keptInMemory, false},
        {SQLITE_FULL, ": it is on a full disk" + keptInMemory, false},
        {SQLITE_BUSY, ": it is locked by another program" + keptInMemory, false},
        {SQLITE_NOMEM, ": it is too big for the memory left" + keptInMemory, false},
        {SQLITE_ERROR, ": it is unusable: SQL logic error" + keptInMemory, false},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.rc);
        // A folder for each code keeps the files of one case out of the next. It does not exist
        // yet, so open has to create it.
        const fs::path folder = folder_ / std::to_string(failure.rc);
        const std::string file = (folder / "test.sqlite").string();
        // All cases share one log, so only the lines added from here on belong to this one.
        const std::size_t before = log_.size();
        PreferenceFile preferences(log_);
        int runs = 0;
        // The post-increment yields 0 on the first run and 1 on the second, so the code is
        // returned once and the retry succeeds. No real fault is needed.
        preferences.open(folder, "test.sqlite",
                         [&] { return runs++ == 0 ? failure.rc : SQLITE_OK; });

        std::vector<std::string> logged;
        for (std::size_t i = before; i < log_.size(); ++i) {
            if (log_.lines()[i].level == Log::Level::Error) logged.push_back(log_.lines()[i].text);
        }
        ASSERT_EQ(logged.size(), 1u);
        // The damage message names the file twice, the second time as the start of the new name.
        // Comparing only the beginning leaves the rest of that name open.
        const std::string expected = failure.damage ? "prefs: " + file + failure.says + file
                                                    : "prefs: cannot use " + file + failure.says;
        EXPECT_TRUE(logged[0].starts_with(expected)) << logged[0];
        // The mask takes in both read-only rows; for the rest, the word would send the player
        // after a permission problem that does not exist.
        if ((failure.rc & 0xff) != SQLITE_READONLY) {
            EXPECT_EQ(logged[0].find("read-only"), std::string::npos) << logged[0];
        }
        // After damage the retry runs on a new file on disk; after the other codes it runs in
        // memory.
        EXPECT_EQ(preferences.persistent(), failure.damage);
    }
}

TEST_F(PreferenceFileTest, AFolderWhereTheFileShouldBeIsImpossibleToOpen) {
    fs::create_directories(folder_ / "test.sqlite");
    PreferenceFile file(log_);
    // The setup would accept anything, so here the failure comes from SQLite's own attempt to open
    // the path and not from a returned code.
    file.open(folder_, "test.sqlite", [] { return SQLITE_OK; });
    EXPECT_FALSE(file.persistent());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors()[0].starts_with("prefs: cannot use " + (folder_ / "test.sqlite").string() +
                                        ": it is impossible to open"))
        << errors()[0];
}

TEST_F(PreferenceFileTest, AFileOfANewerVersionIsOnlyLoadedAndTheSessionRunsInMemory) {
    {
        // Written with SQLite directly, so that the file can carry version 3, one above the 2 that
        // the schema below knows.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder_ / "test.sqlite").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE t (n); INSERT INTO t VALUES (5); "
                               "PRAGMA user_version = 3;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // The bytes are taken after the connection is closed, when SQLite has finished writing, and
    // are compared with the file at the end.
    const std::string saved = [&] {
        std::ifstream in(folder_ / "test.sqlite", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    PreferenceFile file(log_);
    std::vector<std::string> steps;
    std::vector<int> loaded;
    sqlite3_stmt* insert = nullptr;
    PreferenceFile::Schema schema;
    schema.version = 2;
    schema.create = [&] {
        // The version noted with each step tells which database it ran on: 3 is the file, 0 a new
        // database whose version was never set.
        steps.push_back("create " + std::to_string(file.fileVersion()));
        int rc = file.exec("CREATE TABLE IF NOT EXISTS t (n)");
        if (rc == SQLITE_OK) rc = file.prepare(insert, "INSERT INTO t VALUES (6)");
        return rc;
    };
    schema.load = [&] {
        steps.push_back("load " + std::to_string(file.fileVersion()));
        return file.forEachRow("SELECT n FROM t", [&](sqlite3_stmt* row) {
            loaded.push_back(sqlite3_column_int(row, 0));
        });
    };
    file.open(folder_, "test.sqlite", schema);

    // The create step never ran on the file, where it could have changed tables of a layout this
    // version does not know.
    EXPECT_EQ(steps, (std::vector<std::string>{"load 3", "create 0"}))
        << "loaded from the file, created in memory";
    EXPECT_EQ(loaded, std::vector<int>{5});
    EXPECT_FALSE(file.persistent());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "prefs: " + (folder_ / "test.sqlite").string() +
                               " was written by a newer version of the game (schema version 3, "
                               "this version knows 2); loaded what this version can read and "
                               "left the file as it is: nothing is saved this session");
    EXPECT_TRUE(file.run(insert, "insert")) << "the statements run on the in-memory database";
    file.checkpoint();
    std::string why;
    EXPECT_FALSE(file.keepCopy("damaged", why)) << "there is no file in use to copy";

    // The insert, the checkpoint and the attempted copy above must not have touched a byte.
    // Testing the comparison as a bool keeps binary contents out of a failure message.
    std::ifstream in(folder_ / "test.sqlite", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == saved);
}

TEST_F(PreferenceFileTest, ACopyNeverReplacesAnEarlierOne) {
    PreferenceFile file(log_);
    sqlite3_stmt* insert = nullptr;
    file.open(folder_, "test.sqlite", [&] {
        int rc = file.exec("CREATE TABLE IF NOT EXISTS t (n)");
        if (rc == SQLITE_OK) rc = file.prepare(insert, "INSERT INTO t VALUES (1)");
        return rc;
    });
    ASSERT_TRUE(file.persistent());
    std::vector<fs::path> copies;
    // The rounds follow one another at once, so a name made from the time alone could repeat. Each
    // round adds one row, which later tells the copies apart.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(file.run(insert, "insert"));
        std::string why;
        const auto copy = file.keepCopy("damaged", why);
        ASSERT_TRUE(copy) << why;
        EXPECT_TRUE(copy->filename().string().starts_with("test.sqlite.damaged-")) << *copy;
        copies.push_back(*copy);
    }
    // std::unique finds only neighbours that are equal, so the paths are sorted first. Their order
    // by name need not be the order in which they were made.
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(std::unique(copies.begin(), copies.end()), copies.end());
    // Each copy holds the rows written before it, without its log: the checkpoint put them in.
    std::vector<int> rows;
    for (const fs::path& copy : copies) {
        EXPECT_FALSE(fs::exists(copy.string() + "-wal"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* count = nullptr;
        // The result needs no check of its own: a failed prepare leaves the statement null, and
        // the step below would then not return SQLITE_ROW.
        sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &count, nullptr);
        EXPECT_EQ(sqlite3_step(count), SQLITE_ROW);
        rows.push_back(sqlite3_column_int(count, 0));
        sqlite3_finalize(count);
        sqlite3_close(db);
    }
    // Sorted because the copies were visited by name. The counts 1, 2 and 3 show that no copy was
    // overwritten by a later one.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace curbside
