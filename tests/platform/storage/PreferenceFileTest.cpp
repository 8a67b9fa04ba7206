#include "platform/storage/PreferenceFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace curbside {
namespace {

namespace fs = std::filesystem;

class PreferenceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "curbside-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder_ = pattern;
    }
    void TearDown() override {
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
        EXPECT_EQ(file.exec("CREATE TABLE IF NOT EXISTS t (n)"), SQLITE_OK);
        EXPECT_EQ(file.forEachRow("SELECT n FROM t", [&](sqlite3_stmt*) { ++rows; }), SQLITE_OK);
        EXPECT_EQ(rows, 0) << "run " << runs;
        if (runs > 1) return SQLITE_OK;
        EXPECT_EQ(file.exec("INSERT INTO t VALUES (1)"), SQLITE_OK);
        return SQLITE_CORRUPT;
    });

    EXPECT_EQ(runs, 2);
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
        nullOnEntry.push_back(statement == nullptr);
        const int rc = file.prepare(statement, "SELECT 1");
        EXPECT_EQ(rc, SQLITE_OK);
        EXPECT_NE(statement, nullptr);
        // Gives up the file (not damage, so nothing is moved aside); memory is then accepted.
        return nullOnEntry.size() == 1 ? SQLITE_CANTOPEN : rc;
    });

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
    file.open(folder_, "test.sqlite", [&] {
        file.prepare(statement, "SELECT 1");
        return SQLITE_IOERR;
    });

    EXPECT_FALSE(file.persistent());
    EXPECT_EQ(statement, nullptr);
    const std::size_t before = errors().size();
    EXPECT_EQ(before, 2u) << "the file, then memory, could not be used";
    EXPECT_FALSE(file.run(statement, "run"));
    EXPECT_FALSE(file.runTogether("together", {statement}));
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

    EXPECT_FALSE(file.runTogether("together", {first, other, again}));
    EXPECT_EQ(rows(), std::vector<int>{}) << "the failure rolled back the earlier inserts";
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors()[0].starts_with("prefs: together failed: ")) << errors()[0];

    EXPECT_TRUE(file.runTogether("together", {first, other}));
    EXPECT_EQ(rows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace curbside
