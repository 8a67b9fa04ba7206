#include "platform/storage/SqlitePreferences.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace curbside {
namespace {

namespace fs = std::filesystem;

// A typed empty vector for EXPECT_EQ, so that a failure prints the log lines that should not be
// there.
const std::vector<std::string> kNoErrors;

// Binary mode and raw stream iterators keep zero bytes and whitespace. A file that cannot be
// opened reads as "".
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so the file holds exactly these bytes whatever its length was before. The
// stream is closed on return, before a store opens the file.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every byte of every file in a folder, run together.
std::string folderBytes(const fs::path& folder) {
    // Companion files are taken in too, so a value left behind in a write-ahead log would also be
    // found. The order is whatever the directory gives, which is good enough for searching but not
    // for comparing.
    std::string all;
    for (const auto& entry : fs::directory_iterator(folder))
        all += readBytes(entry.path());
    return all;
}

// Lowest byte first on any host: each shift brings the next byte to the bottom and the cast keeps
// just that one. 0x01020304 gives 04 03 02 01.
std::string littleEndian(std::uint32_t bits) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

// The highest byte first: 0x01020304 gives 01 02 03 04. SQLite stores its integers in this order.
std::string bigEndian(std::uint32_t bits) {
    std::string bytes = littleEndian(bits);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Compares by representation where == will not do: -0.0f equals 0.0f, and a NaN does not even
// equal itself.
std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Files named prefs.sqlite.corrupt-* in a folder, leaving out SQLite's companion files.
std::vector<fs::path> corruptCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A kept file may have its own log under the same name plus "-wal". Counting that one as
        // well would make a single copy look like two.
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("prefs.sqlite.corrupt-") && !companion) found.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// A connection of our own to the database file, to look at and edit it the way a player with
// a database browser would.
class RawDatabase {
  public:
    explicit RawDatabase(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // Waits up to five seconds for a lock held by the store's connection, instead of failing
        // at once with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
    }
    // When the last connection to a database in write-ahead mode closes, SQLite copies the log
    // into the file and deletes it. So a test that goes on to read the file as bytes must let this
    // object go out of scope first.
    ~RawDatabase() { sqlite3_close(db_); }
    // Two objects sharing one handle would close it twice.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs one or more statements separated by semicolons and discards the rows they return. A
    // failure marks the test as failed with SQLite's message and the SQL, but the test goes on.
    void exec(const std::string& sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "") << " in " << sql;
        // `message` stays null on success, which sqlite3_free accepts.
        sqlite3_free(message);
    }

    // Returns the stored bytes as they lie in the table, so a test can change one and write it
    // back. A missing row fails the test and gives an empty string, so ask only for keys that have
    // been written.
    std::string obscuredBlob(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM obscured WHERE key = ?1", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string blob;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            // The column's memory belongs to the statement and is gone after sqlite3_finalize, so
            // it is copied here. The length comes from SQLite because the blob may contain zero
            // bytes.
            blob.assign(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        } else {
            ADD_FAILURE() << "no obscured row for " << key;
        }
        sqlite3_finalize(statement);
        return blob;
    }

    // "<type> <value>" of a plain row as SQLite holds it, or "" when there is no row.
    std::string plainRow(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        // SQLite itself names the type, so the integer 5 gives "integer 5" while the text 5 gives
        // "text 5". The value alone would look the same for both.
        sqlite3_prepare_v2(db_, "SELECT typeof(value) || ' ' || value FROM plain WHERE key = ?1",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string row;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return row;
    }

    // Replaces the value of a key that already has a row, and binds it as a blob so that the
    // stored type stays the same and only the content differs.
    void setObscuredBlob(const std::string& key, const std::string& blob) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE obscured SET value = ?2 WHERE key = ?1", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 2, blob.data(), static_cast<int>(blob.size()),
                          SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so the number of changed rows is
        // what shows that the key was there.
        EXPECT_EQ(sqlite3_changes(db_), 1);
        sqlite3_finalize(statement);
    }

    // Sorted by name so that callers can compare with a literal list. The filter on the type
    // leaves out indexes.
    std::vector<std::string> tables() {
        std::vector<std::string> names;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY 1",
                           -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return names;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Every test gets a folder and a log of its own, so neither files nor logged errors carry over
// from one to the next. Stores are locals of the test body and are therefore closed before
// TearDown removes the folder.
class SqlitePreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        // mkdtemp fills in the six X's in place, so the pattern has to be a writable string.
        // `folder_` takes the name only once it is complete.
        std::string pattern = (fs::temp_directory_path() / "curbside-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports failure there instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Opens the store with the default obscuring key unless told otherwise. Written as
    // `open()->...`, the store lives until the end of that statement, so it is closed, and its
    // file complete, before the next line runs.
    std::unique_ptr<SqlitePreferences> open(
        const fs::path& folder, std::string_view key = SqlitePreferences::kDefaultObscuringKey) {
        return std::make_unique<SqlitePreferences>(folder, log_, std::string(key));
    }
    std::unique_ptr<SqlitePreferences> open() { return open(folder_); }

    fs::path dbFile() const { return folder_ / "prefs.sqlite"; }

    // Looks only at lines from index `from` on. A test notes log_.size() first and then sees just
    // the errors that came after: with three lines in the log, errors(3) is empty until a fourth
    // arrives. Lines of other levels do not count.
    std::vector<std::string> errors(std::size_t from = 0) const {
        std::vector<std::string> found;
        for (std::size_t i = from; i < log_.lines().size(); ++i) {
            if (log_.lines()[i].level == Log::Level::Error) found.push_back(log_.lines()[i].text);
        }
        return found;
    }

    // Belongs to the fixture, not to a store, so the lines outlive each store and can be counted
    // across several openings.
    Log log_;
    fs::path folder_;
};

// ---------------------------------------------------------------------------------------------
// Values in, values out

TEST_F(SqlitePreferencesTest, PlainValuesRoundTripAndSurviveReopening) {
    // The ends of the 32-bit range would show a value that was narrowed or widened wrongly. In the
    // strings below, the one with a zero in the middle would be cut by C string handling, so its
    // ten bytes are given with their length.
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"zero", 0},
        {"minus one", -1},
        {"laps", 42},
    };
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"name", "Dana"},
        {"unicode", "Straße 🚗 über"},
        {"nul inside", std::string("left\0right", 10)},
        {"looks like a number", "12345"},
        {"long", std::string(100000, 'q')},
    };
    // Runs on the store that did the writing and again on a reopened one: the first shows what the
    // session holds, the second what reached the file. The defaults 7 and "default" are not among
    // the values, so a missing key cannot pass.
    auto check = [&](SqlitePreferences& prefs) {
        for (const auto& [key, value] : ints) {
            EXPECT_EQ(prefs.plain().getInt(key, 7), value) << key;
            EXPECT_TRUE(prefs.plain().hasKey(key)) << key;
        }
        for (const auto& [key, value] : strings) {
            EXPECT_EQ(prefs.plain().getString(key, "default"), value) << key;
            EXPECT_TRUE(prefs.plain().hasKey(key)) << key;
        }
    };
    {
        auto prefs = open();
        for (const auto& [key, value] : ints)
            prefs->plain().setInt(key, value);
        for (const auto& [key, value] : strings)
            prefs->plain().setString(key, value);
        check(*prefs);
    }
    auto reopened = open();
    check(*reopened);
    // Text made of digits has to stay text. If the column had turned it into a number, this would
    // read 12345 instead of the default.
    EXPECT_EQ(reopened->plain().getInt("looks like a number", -5), -5);
    EXPECT_EQ(errors(), kNoErrors);
}

TEST_F(SqlitePreferencesTest, ObscuredValuesRoundTripAndSurviveReopening) {
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"zero", 0},
        {"minus one", -1},
        {"coins", 987654321},
    };
    const std::vector<std::pair<std::string, float>> floats = {
        {"negative", -12345.5f},
        {"zero", 0.0f},
        {"negative zero", -0.0f},
        {"largest", std::numeric_limits<float>::max()},
        {"smallest normal", -std::numeric_limits<float>::min()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"quiet nan", std::numeric_limits<float>::quiet_NaN()},
    };
    auto check = [&](SqlitePreferences& prefs) {
        for (const auto& [key, value] : ints) {
            // The prefixes keep the two lists apart: both contain "zero", and under one shared key
            // the float would replace the integer.
            EXPECT_EQ(prefs.obscured().getInt("int " + key), value) << key;
        }
        for (const auto& [key, value] : floats) {
            // Bit for bit, so negative zero and NaN count too.
            EXPECT_EQ(floatBits(prefs.obscured().getFloat("float " + key)), floatBits(value))
                << key;
        }
    };
    {
        auto prefs = open();
        for (const auto& [key, value] : ints)
            prefs->obscured().setInt("int " + key, value);
        for (const auto& [key, value] : floats)
            prefs->obscured().setFloat("float " + key, value);
        check(*prefs);
    }
    auto reopened = open();
    check(*reopened);
    EXPECT_EQ(errors(), kNoErrors);
}

TEST_F(SqlitePreferencesTest, MissingKeysReadAsDefaultsWithoutComplaint) {
    auto prefs = open();
    // The plain getters hand back the caller's default, while the obscured ones take none and give
    // zero. A default other than zero shows that it really came from the call.
    EXPECT_EQ(prefs->plain().getInt("never written", 17), 17);
    EXPECT_EQ(prefs->plain().getString("never written", "fallback"), "fallback");
    EXPECT_FALSE(prefs->plain().hasKey("never written"));
    EXPECT_EQ(prefs->obscured().getInt("never written"), 0);
    EXPECT_EQ(prefs->obscured().getFloat("never written"), 0.0f);
    EXPECT_EQ(errors(), kNoErrors);
}

TEST_F(SqlitePreferencesTest, AKeyHoldsOneValueAndTheOtherTypeReadsAsMissing) {
    auto prefs = open();
    PlainPreferenceStore& plain = prefs->plain();
    plain.setInt("car", 5);
    // A write of another type replaces the value instead of standing beside it, so the 5 must be
    // gone: getInt gives its default -1. The third write then removes the text in the same way.
    plain.setString("car", "hatchback");
    EXPECT_EQ(plain.getString("car", "none"), "hatchback");
    EXPECT_EQ(plain.getInt("car", -1), -1);
    plain.setInt("car", 7);
    EXPECT_EQ(plain.getInt("car", -1), 7);
    EXPECT_EQ(plain.getString("car", "none"), "none");
    EXPECT_TRUE(plain.hasKey("car"));

    ObscuredPreferenceStore& obscured = prefs->obscured();
    obscured.setInt("best", 3);
    // There is no default to fall back on here, so the other type reads as zero. The bits of the
    // integer 3 must not come out as some tiny float.
    EXPECT_EQ(obscured.getFloat("best"), 0.0f);
    obscured.setFloat("best", 2.5f);
    EXPECT_EQ(obscured.getInt("best"), 0);
    EXPECT_EQ(obscured.getFloat("best"), 2.5f);
    EXPECT_EQ(errors(), kNoErrors) << "a type mismatch is not tampering";
}

TEST_F(SqlitePreferencesTest, PlainAndObscuredKeysAreSeparate) {
    auto prefs = open();
    // The same key with a different value in each store: a shared table would let the second write
    // replace the first.
    prefs->plain().setInt("coins", 1);
    prefs->obscured().setInt("coins", 2);
    EXPECT_EQ(prefs->plain().getInt("coins", 0), 1);
    EXPECT_EQ(prefs->obscured().getInt("coins"), 2);
    prefs->obscured().setFloat("time", 61.25f);
    EXPECT_FALSE(prefs->plain().hasKey("time"));
}

TEST_F(SqlitePreferencesTest, CreatesAMissingDataFolder) {
    // Two levels are missing, so the parent has to be created as well as the last folder.
    const fs::path nested = folder_ / "saves" / "player one";
    {
        auto prefs = open(nested);
        EXPECT_TRUE(prefs->persistent());
        EXPECT_EQ(prefs->file(), nested / "prefs.sqlite");
        prefs->plain().setString("name", "Dana");
    }
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.sqlite"));
    EXPECT_EQ(open(nested)->plain().getString("name", ""), "Dana");
}

// ---------------------------------------------------------------------------------------------
// The session's copy

// What every read of both stores says about one key.
struct Reading {
    std::int32_t plainInt;
    std::string plainString;
    bool plainHas;
    PrefKind plainKind;
    std::int32_t obscuredInt;
    float obscuredFloat;
    PrefKind obscuredKind;

    // Compares the floats with ==, which suits the exactly representable values used in the tests,
    // 0 and 2.5. A NaN would make a reading differ from itself.
    bool operator==(const Reading&) const = default;
};

// Without this, gtest would print a failed comparison as raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << "plain " << r.plainInt << " \"" << r.plainString << "\" has " << r.plainHas
               << " kind " << static_cast<int>(r.plainKind) << ", obscured " << r.obscuredInt << " "
               << r.obscuredFloat << " kind " << static_cast<int>(r.obscuredKind);
}

// The defaults -1 and "none" mark "no value of this type" in the expected readings, so a test
// using this must write neither of them as a real value.
Reading readEverything(SqlitePreferences& prefs, const std::string& key) {
    return Reading{prefs.plain().getInt(key, -1), prefs.plain().getString(key, "none"),
                   prefs.plain().hasKey(key),     prefs.plain().kindOf(key),
                   prefs.obscured().getInt(key),  prefs.obscured().getFloat(key),
                   prefs.obscured().kindOf(key)};
}

TEST_F(SqlitePreferencesTest, EveryWriteReadsBackAtOnceAndIsAlreadyInTheFile) {
    // `reading` and `plainRow` describe the state after this step and all steps before it, so the
    // order of the list matters. The three obscured steps still expect the -2 left by the third
    // plain one.
    struct Step {
        const char* name;
        std::function<void(SqlitePreferences&)> write;
        Reading reading;
        std::string plainRow;
    };
    constexpr PrefKind kMissing = PrefKind::Missing;
    const std::vector<Step> steps = {
        {"plain int",
         [](SqlitePreferences& p) { p.plain().setInt("car", 5); },
         {5, "none", true, PrefKind::Int, 0, 0.0f, kMissing},
         "integer 5"},
        {"plain string over it",
         [](SqlitePreferences& p) { p.plain().setString("car", "hatchback"); },
         {-1, "hatchback", true, PrefKind::String, 0, 0.0f, kMissing},
         "text hatchback"},
        {"plain int again",
         [](SqlitePreferences& p) { p.plain().setInt("car", -2); },
         {-2, "none", true, PrefKind::Int, 0, 0.0f, kMissing},
         "integer -2"},
        {"obscured int",
         [](SqlitePreferences& p) { p.obscured().setInt("car", 7); },
         {-2, "none", true, PrefKind::Int, 7, 0.0f, PrefKind::Int},
         "integer -2"},
        {"obscured float over it",
         [](SqlitePreferences& p) { p.obscured().setFloat("car", 2.5f); },
         {-2, "none", true, PrefKind::Int, 0, 2.5f, PrefKind::Float},
         "integer -2"},
        {"obscured int again",
         [](SqlitePreferences& p) { p.obscured().setInt("car", 8); },
         {-2, "none", true, PrefKind::Int, 8, 0.0f, PrefKind::Int},
         "integer -2"},
    };
    auto prefs = open();
    // A second connection, open while the store runs: it sees what has been committed and nothing
    // that exists only in the store's memory.
    RawDatabase raw(dbFile());
    std::string lastBlob;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.write(*prefs);
        EXPECT_EQ(readEverything(*prefs, "car"), step.reading);
        // Committed before the call returned: another connection sees it straight away.
        EXPECT_EQ(raw.plainRow("car"), step.plainRow);
        // obscuredBlob fails the test when there is no row, so it is asked only once a step has
        // written one. The content cannot be read from here, so a blob that differs from the last
        // one is the sign that the write reached the file.
        if (step.reading.obscuredKind != kMissing) {
            const std::string blob = raw.obscuredBlob("car");
            EXPECT_NE(blob, lastBlob) << "the obscured row changed with the write";
            lastBlob = blob;
        }
    }
    EXPECT_EQ(errors(), kNoErrors);
}

TEST_F(SqlitePreferencesTest, AReopenedStoreReadsWhatItLoadedWhenItOpened) {
    {
        auto prefs = open();
        prefs->plain().setInt("car", 3);
        prefs->plain().setString("car colour", "red");
        prefs->obscured().setInt("car", 40);
        prefs->obscured().setFloat("best lap", 61.25f);
    }
    auto prefs = open();
    // Another program empties the file while the game runs; the game keeps what it loaded.
    RawDatabase(dbFile()).exec("DELETE FROM plain; DELETE FROM obscured;");
    EXPECT_EQ(readEverything(*prefs, "car"),
              (Reading{3, "none", true, PrefKind::Int, 40, 0.0f, PrefKind::Int}));
    EXPECT_EQ(prefs->plain().getString("car colour", ""), "red");
    EXPECT_EQ(prefs->plain().kindOf("car colour"), PrefKind::String);
    EXPECT_EQ(prefs->obscured().getFloat("best lap"), 61.25f);
    EXPECT_EQ(prefs->obscured().kindOf("best lap"), PrefKind::Float);
    EXPECT_EQ(errors(), kNoErrors);

    // The tables are still there although their rows are gone, so this write succeeds. The store
    // is then closed, and the next one has to load whatever the file holds now.
    prefs->plain().setInt("laps", 2);
    prefs.reset();
    auto emptied = open();
    EXPECT_FALSE(emptied->plain().hasKey("car")) << "the values above really came from memory";
    EXPECT_EQ(emptied->plain().getInt("laps", 0), 2) << "writes still reach the file";
}

TEST_F(SqlitePreferencesTest, HandEditedPlainRowsKeepTheirKeyButReadAsDefaults) {
    // `value` is pasted into the INSERT as an SQL literal, so its form picks the stored type: 2.5
    // is a real, x'00ff' a blob, the others integers. `reported` says whether reading the key as
    // an integer logs an error.
    struct Edit {
        const char* value;  // SQL
        PrefKind kind;
        bool reported;
    };
    // A real and a blob read as missing without a report. An integer keeps its kind even when it
    // does not fit 32 bits, and then getInt reports it: -2147483649 is one below the smallest
    // value, while 2147483647 is the largest and still reads.
    const std::vector<Edit> edits = {
        {"2.5", PrefKind::Missing, false},      {"x'00ff'", PrefKind::Missing, false},
        {"1099511627776", PrefKind::Int, true},  // 2^40
        {"-2147483649", PrefKind::Int, true},   {"2147483647", PrefKind::Int, false},
    };
    // Besides writing the bystander, this creates the file and its tables, which the INSERT
    // statements below need.
    open()->plain().setString("bystander", "here");
    {
        RawDatabase raw(dbFile());
        for (std::size_t i = 0; i < edits.size(); ++i) {
            raw.exec("INSERT INTO plain VALUES ('edit " + std::to_string(i) + "', " +
                     edits[i].value + ")");
        }
    }
    auto prefs = open();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(edits[i].value);
        const std::string key = "edit " + std::to_string(i);
        // Noted for each key after opening, so the count covers the four reads of this key. Of
        // these only getInt may log, and only for a number out of range.
        const std::size_t before = log_.size();
        EXPECT_TRUE(prefs->plain().hasKey(key));
        EXPECT_EQ(prefs->plain().kindOf(key), edits[i].kind);
        EXPECT_EQ(prefs->plain().getString(key, "default"), "default");
        const std::int32_t read = prefs->plain().getInt(key, -7);
        const auto logged = errors(before);
        if (edits[i].reported) {
            EXPECT_EQ(read, -7);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find("'" + key + "'"), std::string::npos) << logged[0];
        } else {
            EXPECT_EQ(logged, kNoErrors);
        }
    }
    // The loop checks that this key logs nothing but not what it reads as, so the value is checked
    // here.
    EXPECT_EQ(prefs->plain().getInt("edit 4", 0), 2147483647);
    EXPECT_EQ(prefs->plain().getString("bystander", ""), "here");
}

// ---------------------------------------------------------------------------------------------
// Keys are data

TEST_F(SqlitePreferencesTest, KeysThatLookLikeSqlAreJustKeys) {
    // Quotes and comment marks would change a statement that had the key pasted into it, and % and
    // _ would match other rows if keys were looked up with LIKE. The empty key has to work like
    // the rest.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE plain;--", "\"; DELETE FROM obscured; --", "' OR '1'='1", "%", "_", "",
        "key with\nnewline",
    };
    {
        auto prefs = open();
        prefs->plain().setString("bystander", "still here");
        prefs->obscured().setInt("bystander", 99);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Each key gets its own number in each store, 100 upwards in plain and 200 upwards in
            // obscured. A key that was cut short, merged with another or sent to the wrong table
            // would read back the wrong one.
            prefs->plain().setInt(keys[i], static_cast<std::int32_t>(i) + 100);
            prefs->obscured().setInt(keys[i], static_cast<std::int32_t>(i) + 200);
        }
    }
    auto prefs = open();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(prefs->plain().getInt(keys[i], -1), static_cast<std::int32_t>(i) + 100)
            << keys[i];
        EXPECT_EQ(prefs->obscured().getInt(keys[i]), static_cast<std::int32_t>(i) + 200) << keys[i];
    }
    EXPECT_EQ(prefs->plain().getString("bystander", ""), "still here");
    EXPECT_EQ(prefs->obscured().getInt("bystander"), 99);
    // "x" is what would remain of the first key if its quote had ended the text. The next key
    // would find the bystander if % worked as a wildcard.
    EXPECT_FALSE(prefs->plain().hasKey("x"));
    EXPECT_FALSE(prefs->plain().hasKey("bystande%"));
    EXPECT_EQ(errors(), kNoErrors);
    prefs.reset();
    // An exact list shows both that no table was dropped and that no key created one.
    EXPECT_EQ(RawDatabase(dbFile()).tables(), (std::vector<std::string>{"obscured", "plain"}));
}

// ---------------------------------------------------------------------------------------------
// Erasing

TEST_F(SqlitePreferencesTest, PlainDeleteAllErasesAllProgressInBothStores) {
    {
        auto prefs = open();
        prefs->plain().setInt("laps", 3);
        prefs->plain().setString("name", "Dana");
        prefs->obscured().setInt("coins", 500);
        prefs->obscured().setFloat("best lap", 61.5f);
        // The plain deleteAll erases both stores, while the obscured one in the next test erases
        // only its own. Code that calls either has to know which of the two it wants.
        prefs->plain().deleteAll();
        EXPECT_FALSE(prefs->plain().hasKey("laps"));
        EXPECT_FALSE(prefs->plain().hasKey("name"));
        EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
        EXPECT_EQ(prefs->obscured().getFloat("best lap"), 0.0f);
        prefs->plain().setInt("laps", 1);  // the game goes on after an erase
    }
    auto reopened = open();
    EXPECT_EQ(reopened->plain().getInt("laps", 0), 1);
    EXPECT_FALSE(reopened->plain().hasKey("name"));
    EXPECT_EQ(reopened->obscured().getInt("coins"), 0);
    EXPECT_EQ(errors(), kNoErrors);
}

TEST_F(SqlitePreferencesTest, ObscuredDeleteAllLeavesThePlainStoreAlone) {
    {
        auto prefs = open();
        prefs->plain().setString("name", "Dana");
        prefs->obscured().setInt("coins", 500);
        prefs->obscured().deleteAll();
        EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
    }
    // Looking again after reopening shows that the erase reached the file, not just the values
    // held in memory.
    auto reopened = open();
    EXPECT_EQ(reopened->plain().getString("name", ""), "Dana");
    EXPECT_EQ(reopened->obscured().getInt("coins"), 0);
}

// ---------------------------------------------------------------------------------------------
// Obscuring

TEST_F(SqlitePreferencesTest, ObscuredNumbersCannotBeFoundInTheFile) {
    const std::int32_t coins = 987654321;
    const float bestLap = 12345.5f;
    // Both numbers as decimal text and as four raw bytes in either order. 987654321 is 0x3ade68b1,
    // so its raw forms are b1 68 de 3a and 3a de 68 b1.
    const std::vector<std::string> giveaways = {
        "987654321",
        "12345.5",
        littleEndian(static_cast<std::uint32_t>(coins)),
        bigEndian(static_cast<std::uint32_t>(coins)),
        littleEndian(floatBits(bestLap)),
        bigEndian(floatBits(bestLap)),
    };
    {
        auto prefs = open();
        prefs->obscured().setInt("coins", coins);
        prefs->obscured().setFloat("best lap", bestLap);
    }
    const std::string bytes = folderBytes(folder_);
    // Searching an empty string would find nothing and let every check below pass.
    ASSERT_FALSE(bytes.empty());
    for (const std::string& giveaway : giveaways) {
        EXPECT_EQ(bytes.find(giveaway), std::string::npos)
            << "found " << testing::PrintToString(giveaway);
    }

    // The same numbers in the plain store are plain to see, so the search above can find them.
    const fs::path control = folder_ / "plain control";
    {
        auto prefs = open(control);
        prefs->plain().setInt("coins", coins);
        prefs->plain().setString("best lap", "12345.5");
    }
    const std::string controlBytes = folderBytes(control);
    // This number needs four bytes, which SQLite writes highest first, so the big-endian form is
    // the one to look for.
    EXPECT_NE(controlBytes.find(bigEndian(static_cast<std::uint32_t>(coins))), std::string::npos);
    EXPECT_NE(controlBytes.find("12345.5"), std::string::npos);
}

TEST_F(SqlitePreferencesTest, EveryChangedByteOfAnObscuredValueIsCaught) {
    open()->obscured().setInt("coins", 500);
    // Taking the length from a real row lets the loop reach every byte without knowing how the
    // blob is laid out.
    const std::size_t size = RawDatabase(dbFile()).obscuredBlob("coins").size();
    ASSERT_GT(size, 0u);
    for (std::size_t at = 0; at < size; ++at) {
        // The lowest and the highest bit of the byte, so that a check looking at only part of a
        // byte would let one of them through.
        for (unsigned char flip : {0x01u, 0x80u}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " flipped by " + std::to_string(flip));
            // From the second round on, this replaces the row damaged in the round before. Lines
            // it may log fall before `before` is noted and are not counted.
            open()->obscured().setInt("coins", 500);
            {
                RawDatabase raw(dbFile());
                std::string blob = raw.obscuredBlob("coins");
                blob[at] = static_cast<char>(blob[at] ^ flip);
                // The braces close the raw connection after this, so the store opened next loads
                // the changed row from a file nobody else is using.
                raw.setObscuredBlob("coins", blob);
            }
            auto prefs = open();
            const std::size_t before = log_.size();
            EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
            const auto logged = errors(before);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find("'coins'"), std::string::npos) << logged[0];
        }
    }
}

TEST_F(SqlitePreferencesTest, HandEditedObscuredRowsReadAsZeroAndAreReportedOnce) {
    struct Edit {
        const char* name;
        std::function<void(RawDatabase&)> apply;
    };
    // Each case asks something else of the check. The row copied from "gems" is a valid blob, so
    // the key has to be covered as well as the number; two cases change the length; and the last
    // two are not blobs at all.
    const std::vector<Edit> edits = {
        {"copied from another key",
         [](RawDatabase& raw) { raw.setObscuredBlob("coins", raw.obscuredBlob("gems")); }},
        {"shortened",
         [](RawDatabase& raw) {
             raw.setObscuredBlob("coins", raw.obscuredBlob("coins").substr(0, 10));
         }},
        {"lengthened",
         [](RawDatabase& raw) { raw.setObscuredBlob("coins", raw.obscuredBlob("coins") + "x"); }},
        {"replaced by a number",
         [](RawDatabase& raw) {
             raw.exec("UPDATE obscured SET value = 99999 WHERE key = 'coins'");
         }},
        {"replaced by text",
         [](RawDatabase& raw) {
             raw.exec("UPDATE obscured SET value = '99999' WHERE key = 'coins'");
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // A folder for each case keeps its rows and kept copies away from the others.
        const fs::path folder = folder_ / edit.name;
        {
            auto prefs = open(folder);
            prefs->obscured().setInt("coins", 5);
            prefs->obscured().setInt("gems", 999999);
        }
        {
            RawDatabase raw(folder / "prefs.sqlite");
            edit.apply(raw);
        }
        auto prefs = open(folder);
        const std::size_t before = log_.size();
        EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
        EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
        // The third read asks for the other type. It must give zero too, and must not bring a
        // second report.
        EXPECT_EQ(prefs->obscured().getFloat("coins"), 0.0f);
        const auto logged = errors(before);
        ASSERT_EQ(logged.size(), 1u) << "one report per damaged key, not one per read";
        EXPECT_NE(logged[0].find("'coins'"), std::string::npos) << logged[0];

        EXPECT_EQ(prefs->obscured().getInt("gems"), 999999) << "other keys are unaffected";
        prefs->obscured().setInt("coins", 12);
        EXPECT_EQ(prefs->obscured().getInt("coins"), 12) << "writing the key again repairs it";
    }
}

TEST_F(SqlitePreferencesTest, ARowTamperedWithBeforeOpeningReadsMissingForTheSession) {
    std::string goodBlob;
    {
        auto prefs = open();
        prefs->obscured().setInt("coins", 500);
        prefs->obscured().setInt("gems", 7);
        prefs->obscured().setFloat("best lap", 61.5f);
    }
    {
        RawDatabase raw(dbFile());
        // Keeps the untouched bytes so that they can be put back while the store is open. The
        // other two keys are left alone, to show that the damage stays with one row.
        goodBlob = raw.obscuredBlob("coins");
        std::string blob = goodBlob;
        blob[11] = static_cast<char>(blob[11] ^ 0x10);
        raw.setObscuredBlob("coins", blob);
    }
    auto prefs = open();
    // The row is judged when the file is loaded: putting the good bytes back now changes
    // nothing for this session.
    RawDatabase(dbFile()).setObscuredBlob("coins", goodBlob);
    // Noted after opening, and still one report is expected below: a bad row is reported when its
    // key is first read, not while the file is loading.
    const std::size_t before = log_.size();
    EXPECT_EQ(prefs->obscured().kindOf("coins"), PrefKind::Missing);
    EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
    EXPECT_EQ(prefs->obscured().getFloat("coins"), 0.0f);
    const auto logged = errors(before);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("'coins'"), std::string::npos) << logged[0];
    EXPECT_EQ(prefs->obscured().getInt("gems"), 7);
    EXPECT_EQ(prefs->obscured().kindOf("best lap"), PrefKind::Float);
    EXPECT_EQ(prefs->obscured().getFloat("best lap"), 61.5f);

    prefs.reset();
    EXPECT_EQ(open()->obscured().getInt("coins"), 500) << "the repaired row is read next time";
    // Still one line since `before`, so the session that read the restored row added none.
    EXPECT_EQ(errors(before).size(), 1u);
}

TEST_F(SqlitePreferencesTest, ADifferentObscuringKeyCannotReadTheValues) {
    {
        auto prefs = open(folder_, "key of the first build");
        prefs->obscured().setInt("coins", 500);
        prefs->obscured().setFloat("best lap", 61.5f);
    }
    {
        auto prefs = open(folder_, "key of another build");
        EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
        EXPECT_EQ(prefs->obscured().getFloat("best lap"), 0.0f);
        const auto logged = errors();
        // A value is reported when it is first asked for, so the lines come in the order of the
        // two reads above.
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_NE(logged[0].find("'coins'"), std::string::npos) << logged[0];
        EXPECT_NE(logged[1].find("'best lap'"), std::string::npos) << logged[1];
    }
    // Reading with the wrong key wrote nothing, so the rows are still the ones the first key made.
    auto prefs = open(folder_, "key of the first build");
    EXPECT_EQ(prefs->obscured().getInt("coins"), 500) << "a failed read destroys nothing";
    EXPECT_EQ(prefs->obscured().getFloat("best lap"), 61.5f);
}

// ---------------------------------------------------------------------------------------------
// Durability

TEST_F(SqlitePreferencesTest, FlushPutsEveryWriteIntoTheDatabaseFileItself) {
    auto prefs = open();
    prefs->plain().setInt("laps", 12);
    prefs->obscured().setInt("coins", 500);

    // Until now the writes sit in the write-ahead log next to the file ...
    const fs::path before = folder_ / "before flush";
    fs::create_directories(before);
    // Copies the database file without its log, so the copy shows exactly what has reached the
    // file itself. The store stays open throughout, because closing it would fold in the log with
    // no flush at all.
    fs::copy_file(dbFile(), before / "prefs.sqlite");
    EXPECT_FALSE(open(before)->plain().hasKey("laps"));

    // ... and after a flush the file alone holds them.
    prefs->plain().flush();
    const fs::path after = folder_ / "after flush";
    fs::create_directories(after);
    fs::copy_file(dbFile(), after / "prefs.sqlite");
    auto copy = open(after);
    EXPECT_EQ(copy->plain().getInt("laps", 0), 12);
    // flush() was called on the plain store, yet the obscured value has to be in the file as well.
    EXPECT_EQ(copy->obscured().getInt("coins"), 500);
    EXPECT_EQ(errors(), kNoErrors);
}

// The values follow from the index alone, so the parent can work out what the child wrote. The
// unsigned product wraps instead of overflowing and covers negative numbers too: index 1 gives
// 2654435761, which is -1640531535 as a signed value.
std::int32_t killTestInt(int i) {
    return static_cast<std::int32_t>(2654435761u * i);
}
// The length varies with the index, as the number of stars runs from 0 to 22 and starts over: 24
// gives "driver 24*".
std::string killTestString(int i) {
    return "driver " + std::to_string(i) + std::string(i % 23, '*');
}
// Stays well within range: the last index, 1999, gives -15830081.
std::int32_t killTestObscuredInt(int i) {
    return -7919 * i;
}
// The results are multiples of an eighth, which a float of this size holds exactly, so the parent
// may compare with ==. Index 3 gives -2.25 + 0.125 = -2.125.
float killTestFloat(int i) {
    return static_cast<float>(i) * -0.75f + 0.125f;
}

// The child of the kill test: writes until it is killed, acknowledging each write that has
// returned with one line ("<kind> <index>") on the pipe. Never returns.
[[noreturn]] void writeUntilKilled(const fs::path& folder, int acks, int perKind) {
    Log log;
    log.setEcho(false);
    SqlitePreferences prefs(folder, log, std::string(SqlitePreferences::kDefaultObscuringKey));
    // _exit skips the exit handlers and unflushed buffers inherited from the test process through
    // fork. The codes 2 and 3 reach the parent in the status it prints.
    if (!prefs.persistent()) _exit(2);
    // Uses write() and no stdio buffer, so a line is in the pipe as soon as this returns and
    // survives the kill. It must be called after the setter has returned, never before, or the
    // parent would expect writes that were not finished. Lines this short go into a pipe whole.
    auto acknowledge = [&](char kind, int i) {
        char line[32];
        const int size = std::snprintf(line, sizeof line, "%c %d\n", kind, i);
        if (write(acks, line, static_cast<std::size_t>(size)) != size) _exit(3);
    };
    for (int i = 0; i < perKind; ++i) {
        prefs.plain().setInt("int " + std::to_string(i), killTestInt(i));
        acknowledge('i', i);
        prefs.plain().setString("string " + std::to_string(i), killTestString(i));
        acknowledge('s', i);
        prefs.obscured().setInt("int " + std::to_string(i), killTestObscuredInt(i));
        acknowledge('o', i);
        prefs.obscured().setFloat("float " + std::to_string(i), killTestFloat(i));
        acknowledge('f', i);
    }
    // If all the writes are done before the signal comes, the child waits here. Ending by itself
    // would fail the parent's check that the kill stopped it.
    for (;;)
        pause();
}

TEST_F(SqlitePreferencesTest, EveryAcknowledgedWriteSurvivesAKill) {
    constexpr int kPerKind = 2000;
    // The child makes 4 writes in each of 2000 rounds, 8000 in all, so the parent has its 3000
    // lines well before the child runs out of work.
    constexpr std::size_t kKillAfter = 3000;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        // Does not return, so the child never runs the rest of this test.
        writeUntilKilled(folder_, pipeEnds[1], kPerKind);
    }
    // With its own copy of the write end open, the parent would never see end of file once the
    // child is dead, and the second reading loop would hang.
    close(pipeEnds[1]);

    FILE* acks = fdopen(pipeEnds[0], "r");
    ASSERT_NE(acks, nullptr);
    std::vector<std::pair<char, int>> acknowledged;
    char kind = 0;
    int index = 0;
    // The space before %c skips the newline left by the previous line. A child that dies early
    // ends this loop through end of file, and the assertions below then tell why.
    while (acknowledged.size() < kKillAfter && std::fscanf(acks, " %c %d", &kind, &index) == 2) {
        acknowledged.emplace_back(kind, index);
    }
    kill(child, SIGKILL);
    int status = 0;
    // The child has to be gone before the store is opened here, so that it can neither write any
    // more nor hold a lock on the database.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Lines still in the pipe were acknowledged before the kill too.
    while (std::fscanf(acks, " %c %d", &kind, &index) == 2)
        acknowledged.emplace_back(kind, index);
    std::fclose(acks);

    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, status " << status;
    ASSERT_GE(acknowledged.size(), kKillAfter);

    // This opening finds the log as the killed process left it. SQLite recovers the committed
    // writes from there, which is what the test is about.
    auto prefs = open();
    ASSERT_TRUE(prefs->persistent());
    std::size_t wrong = 0;
    for (const auto& [what, i] : acknowledged) {
        const std::string n = std::to_string(i);
        // Stays false for a letter that is none of the four, so a garbled line counts as a lost
        // write.
        bool right = false;
        switch (what) {
            case 'i':
                right = prefs->plain().getInt("int " + n, -1) == killTestInt(i);
                break;
            case 's':
                right = prefs->plain().getString("string " + n, "") == killTestString(i);
                break;
            case 'o':
                right = prefs->obscured().getInt("int " + n) == killTestObscuredInt(i);
                break;
            case 'f':
                right = prefs->obscured().getFloat("float " + n) == killTestFloat(i);
                break;
        }
        // Names the first five losses and only counts the rest, so a broad failure does not flood
        // the output.
        if (!right && ++wrong <= 5) ADD_FAILURE() << "lost write: " << what << " " << i;
    }
    EXPECT_EQ(wrong, 0u) << "of " << acknowledged.size() << " acknowledged writes";
    EXPECT_EQ(errors(), kNoErrors);
}

// ---------------------------------------------------------------------------------------------
// Damaged and unusable files

std::string randomBytes(std::size_t size) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

TEST_F(SqlitePreferencesTest, ADamagedFileIsKeptAsideAndTheGameStartsAfresh) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path& file)> make;
    };
    const std::vector<Damage> damages = {
        {"text", [](const fs::path& file) { writeBytes(file, "laps=3\ncoins=500\n"); }},
        {"random bytes", [](const fs::path& file) { writeBytes(file, randomBytes(8192)); }},
        {"database header then garbage",
         [](const fs::path& file) {
             // The length of 16 takes in the zero that ends SQLite's header string. With 8176
             // bytes of noise the file has 8192, and it looks like a database only at its very
             // start.
             writeBytes(file, std::string("SQLite format 3\0", 16) + randomBytes(8176));
         }},
        {"a saved game with trashed pages",
         [this](const fs::path& file) {
             {
                 // The braces around this store close it before the file is read, so the bytes
                 // hold all 300 tracks and no log is left beside them.
                 auto prefs = open(file.parent_path());
                 for (int i = 0; i < 300; ++i) {
                     prefs->plain().setString("track " + std::to_string(i), std::string(200, 't'));
                     prefs->obscured().setInt("track " + std::to_string(i), i);
                 }
             }
             std::string bytes = readBytes(file);
             // 300 strings of 200 characters are 60000 bytes on their own, so there is enough to
             // overwrite. A shorter file would send the fill below past the end of the string.
             ASSERT_GT(bytes.size(), 4u * 4096);
             // Overwrites bytes 4096 to 16383 and leaves the first 4096 alone. The header is still
             // good, so the damage shows only when SQLite looks further in.
             std::fill(bytes.begin() + 4096, bytes.begin() + 4 * 4096, '\x5a');
             writeBytes(file, bytes);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const fs::path folder = folder_ / damage.name;
        const fs::path file = folder / "prefs.sqlite";
        fs::create_directories(folder);
        damage.make(file);
        const std::string damaged = readBytes(file);
        const std::size_t before = log_.size();
        {
            auto prefs = open(folder);
            EXPECT_TRUE(prefs->persistent());
            // Opening alone must report the damage. No value has been read yet.
            const auto logged = errors(before);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find(file.string()), std::string::npos) << logged[0];
            EXPECT_FALSE(prefs->plain().hasKey("track 1"));
            EXPECT_EQ(prefs->obscured().getInt("track 1"), 0);
            prefs->plain().setString("name", "Dana");
            prefs->obscured().setInt("coins", 5);
        }
        auto reopened = open(folder);
        EXPECT_EQ(reopened->plain().getString("name", ""), "Dana");
        EXPECT_EQ(reopened->obscured().getInt("coins"), 5);
        EXPECT_EQ(errors(before).size(), 1u) << "the fresh file opens cleanly";

        const auto kept = corruptCopies(folder);
        // One file only, although the folder has been opened twice since the damage: the second
        // opening must not move the fresh database away.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(readBytes(kept[0]) == damaged) << "the damaged file is kept as it was";
    }
}

TEST_F(SqlitePreferencesTest, ADamagedFileMovesAsideWithItsLogAndNeverOverwritesAnEarlierOne) {
    const std::string firstFile = randomBytes(4096);
    const std::string firstLog = "a write-ahead log that belongs to the damaged file";
    writeBytes(dbFile(), firstFile);
    // Carries the name SQLite looks for beside the database. If it stayed behind, the fresh file
    // of the same name would sit next to a log that is not its own.
    writeBytes(folder_ / "prefs.sqlite-wal", firstLog);
    open()->plain().setInt("laps", 1);

    const std::string secondFile = "second damaged file";
    // Replaces the good database that the line above has just made and closed, so the second move
    // meets a folder that already holds one kept file.
    writeBytes(dbFile(), secondFile);
    open()->plain().setInt("laps", 2);

    const auto kept = corruptCopies(folder_);
    ASSERT_EQ(kept.size(), 2u);
    // The test relies on no order among the kept names, so both lists of contents are sorted
    // before they are compared.
    std::vector<std::string> contents = {readBytes(kept[0]), readBytes(kept[1])};
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {firstFile, secondFile};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(contents == expected) << "both damaged files are kept byte for byte";

    // Tells the two copies apart by content, because only the first had a log to take along.
    const fs::path firstKept = readBytes(kept[0]) == firstFile ? kept[0] : kept[1];
    fs::path keptLog = firstKept;
    // `+=` extends the file name, whereas `/` would start a new path component.
    keptLog += "-wal";
    EXPECT_EQ(readBytes(keptLog), firstLog);
    EXPECT_EQ(open()->plain().getInt("laps", 0), 2);
}

TEST_F(SqlitePreferencesTest, AnEmptyFileIsAnEmptyDatabaseAndTheLogSaysItWasEmpty) {
    writeBytes(dbFile(), "");
    {
        auto prefs = open();
        EXPECT_TRUE(prefs->persistent());
        EXPECT_FALSE(prefs->plain().hasKey("laps"));
        prefs->plain().setInt("laps", 4);
    }
    // A save of 0 bytes lost whatever it held before it reached the disk: never silently.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "prefs: " + dbFile().string() +
                               " was empty (0 bytes: nothing an earlier session saved is in it); "
                               "started with empty preferences");
    EXPECT_EQ(open()->plain().getInt("laps", 0), 4);
    EXPECT_EQ(errors().size(), 1u) << "the file the game wrote opens cleanly";
    EXPECT_TRUE(corruptCopies(folder_).empty());
}

TEST_F(SqlitePreferencesTest, ASaveWithATableMissingOrMisshapenIsMovedAsideAndTheGameStartsAfresh) {
    struct Damage {
        const char* name;
        const char* sql;     // run on a save holding a plain and an obscured value
        const char* reason;  // what the line says the file is; empty: it is not damage
    };
    const std::vector<Damage> damages = {
        {"obscured table dropped", "DROP TABLE obscured",
         "damaged (it has a plain table but no obscured table)"},
        {"plain table dropped", "DROP TABLE plain",
         "damaged (it has an obscured table but no plain table)"},
        {"both tables dropped", "DROP TABLE plain; DROP TABLE obscured",
         "damaged (its plain and obscured tables are missing)"},
        {"plain columns renamed",
         "ALTER TABLE plain RENAME COLUMN key TO k; ALTER TABLE plain RENAME COLUMN value TO v",
         "damaged (its plain table has the columns k, v instead of key and value)"},
        {"obscured key not the primary key",
         "DROP TABLE obscured; CREATE TABLE obscured (key TEXT, value BLOB)",
         "damaged (the key column of its obscured table is not the table's primary key)"},
        {"plain is a view", "DROP TABLE plain; CREATE VIEW plain AS SELECT 1 AS key, 2 AS value",
         "damaged (its plain is a view, not a table)"},
        {"another program's database",
         "DROP TABLE plain; DROP TABLE obscured; PRAGMA user_version = 0; "
         "CREATE TABLE tracks (name TEXT)",
         "not a save of this game (it holds the tables tracks but neither plain nor obscured)"},
        // What an earlier build left when a kill came between creating its two tables.
        {"a new file cut short", "DROP TABLE obscured; DELETE FROM plain; PRAGMA user_version = 0",
         ""},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const fs::path folder = folder_ / damage.name;
        const fs::path file = folder / "prefs.sqlite";
        {
            auto prefs = open(folder);
            prefs->plain().setInt("laps", 12);
            prefs->obscured().setInt("coins", 500);
        }
        RawDatabase(file).exec(damage.sql);
        const std::size_t before = log_.size();
        {
            auto prefs = open(folder);
            ASSERT_TRUE(prefs->persistent());
            prefs->plain().setString("name", "Dana");
            prefs->obscured().setInt("coins", 5);
        }
        const auto logged = errors(before);
        auto reopened = open(folder);
        EXPECT_EQ(reopened->plain().getString("name", ""), "Dana");
        EXPECT_EQ(reopened->obscured().getInt("coins"), 5);
        EXPECT_FALSE(reopened->plain().hasKey("laps")) << "started afresh";
        EXPECT_EQ(errors(before).size(), logged.size()) << "the fresh file opens cleanly";
        if (*damage.reason == '\0') {
            EXPECT_EQ(logged, kNoErrors);
            EXPECT_TRUE(corruptCopies(folder).empty());
            continue;
        }
        ASSERT_EQ(logged.size(), 1u) << testing::PrintToString(logged);
        EXPECT_TRUE(logged[0].starts_with("prefs: " + file.string() + " is " + damage.reason +
                                          "; moved it to " + file.string() + ".corrupt-"))
            << logged[0];
        const auto kept = corruptCopies(folder);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(RawDatabase(kept[0]).plainRow("laps").empty(),
                  std::string(damage.sql).find("DROP TABLE plain") != std::string::npos ||
                      std::string(damage.sql).find("RENAME") != std::string::npos)
            << "what the damaged save held is kept with it";
    }
}

TEST_F(SqlitePreferencesTest, WithoutAUsableFileTheStoresLastForTheSession) {
    struct Obstacle {
        const char* name;
        std::function<fs::path(const fs::path& base)> make;  // returns the data folder to use
    };
    const std::vector<Obstacle> obstacles = {
        {"data folder path runs through a file",
         [](const fs::path& base) {
             // No folder can be created below a regular file, whoever runs the test, so this works
             // for root too.
             writeBytes(base / "a file", "not a folder");
             return base / "a file" / "saves";
         }},
        {"prefs.sqlite is a folder",
         [](const fs::path& base) {
             // SQLite cannot open a folder as a database. It is not a damaged save either, so it
             // has to stay where it is.
             fs::create_directories(base / "saves" / "prefs.sqlite");
             return base / "saves";
         }},
    };
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        const fs::path base = folder_ / obstacle.name;
        fs::create_directories(base);
        const fs::path data = obstacle.make(base);
        const std::size_t before = log_.size();
        {
            auto prefs = open(data);
            EXPECT_FALSE(prefs->persistent());
            const auto logged = errors(before);
            ASSERT_EQ(logged.size(), 1u);
            // Looks for the data folder, which is part of the path in both cases.
            EXPECT_NE(logged[0].find(data.string()), std::string::npos) << logged[0];
            prefs->plain().setInt("laps", 3);
            prefs->obscured().setInt("coins", 5);
            EXPECT_EQ(prefs->plain().getInt("laps", 0), 3);
            EXPECT_EQ(prefs->obscured().getInt("coins"), 5);
        }
        // A second store on the same folder starts empty, so the values above were held in memory
        // only.
        EXPECT_EQ(open(data)->plain().getInt("laps", 0), 0) << "nothing was written anywhere";
        // Searches all levels, as a moved file could lie next to the data folder as well as in it.
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
                << "nothing is moved aside when nothing is damaged: " << entry.path();
        }
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "prefs.sqlite is a folder" / "saves" / "prefs.sqlite"));
}

TEST_F(SqlitePreferencesTest, DatabaseFailuresDuringPlayAreLoggedAndTheSessionKeepsItsValues) {
    auto prefs = open();
    prefs->plain().setInt("laps", 3);
    prefs->obscured().setInt("coins", 5);
    // Takes the tables away through another connection. The store's own connection stays open, so
    // from here on its statements fail while its memory is untouched.
    RawDatabase(dbFile()).exec("DROP TABLE plain; DROP TABLE obscured;");

    // Reads never go back to the file, so losing the tables does not disturb them.
    EXPECT_EQ(prefs->plain().getInt("laps", -1), 3);
    EXPECT_EQ(prefs->obscured().getInt("coins"), 5);
    EXPECT_EQ(errors(), kNoErrors);

    // Every write fails in SQLite and says so, yet reads back for the rest of the session.
    struct Call {
        const char* operation;
        const char* key;  // empty: the call names no key
        std::function<void()> run;
        // Kept apart from `run` so that the log can be checked between the two, and again after
        // reading.
        std::function<void()> readBack;
    };
    // The calls share one store and build on each other, so their order matters. The obscured
    // deleteAll still expects to find "laps", and the plain one, which erases everything, has to
    // come last.
    const std::vector<Call> calls = {
        {"setInt", "laps", [&] { prefs->plain().setInt("laps", 4); },
         [&] { EXPECT_EQ(prefs->plain().getInt("laps", -1), 4); }},
        {"setString", "laps", [&] { prefs->plain().setString("laps", "four"); },
         [&] {
             EXPECT_EQ(prefs->plain().getString("laps", "d"), "four");
             EXPECT_EQ(prefs->plain().kindOf("laps"), PrefKind::String);
         }},
        {"setInt", "coins", [&] { prefs->obscured().setInt("coins", 6); },
         [&] { EXPECT_EQ(prefs->obscured().getInt("coins"), 6); }},
        {"setFloat", "coins", [&] { prefs->obscured().setFloat("coins", 6.5f); },
         [&] {
             EXPECT_EQ(prefs->obscured().getFloat("coins"), 6.5f);
             EXPECT_EQ(prefs->obscured().kindOf("coins"), PrefKind::Float);
         }},
        {"obscured deleteAll", "", [&] { prefs->obscured().deleteAll(); },
         [&] {
             EXPECT_EQ(prefs->obscured().kindOf("coins"), PrefKind::Missing);
             EXPECT_TRUE(prefs->plain().hasKey("laps"));
         }},
        {"deleteAll", "", [&] { prefs->plain().deleteAll(); },
         [&] { EXPECT_FALSE(prefs->plain().hasKey("laps")); }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(std::string(call.operation) + " " + call.key);
        const std::size_t before = log_.size();
        call.run();
        const auto logged = errors(before);
        // One line per call, also for the deleteAll that covers both stores and finds neither
        // table.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(call.operation), std::string::npos) << logged[0];
        if (*call.key != '\0') {
            EXPECT_NE(logged[0].find("'" + std::string(call.key) + "'"), std::string::npos)
                << logged[0];
        }
        call.readBack();
        EXPECT_EQ(errors(before).size(), 1u) << "reading back logs nothing more";
    }
}

// ---------------------------------------------------------------------------------------------
// Saves that are never lost silently

// Copies of the save kept aside as prefs.sqlite.<kind>-*, leaving out SQLite's companion files.
std::vector<fs::path> keptCopies(const fs::path& folder, const std::string& kind) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // With the kind "damaged" this finds copies of a file that stays in use, whereas
        // corruptCopies finds originals that were moved out of the way.
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("prefs.sqlite." + kind + "-") && !companion)
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Lines of any level that contain `fragment`.
std::vector<std::string> linesWith(const Log& log, const std::string& fragment) {
    // Unlike errors(), this ignores the level, because the notice about a kept copy is not logged
    // as an error.
    std::vector<std::string> found;
    for (const auto& line : log.lines()) {
        if (line.text.find(fragment) != std::string::npos) found.push_back(line.text);
    }
    return found;
}

TEST_F(SqlitePreferencesTest, AShortFileThatIsNotADatabaseIsKeptAsideLikeADamagedOne) {
    // SQLite itself takes a file of one byte for an empty database.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"one byte", "x"},
        {"one zero byte", std::string(1, '\0')},
        {"two bytes", "{}"},
        {"the header cut short", "SQLite format"},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const fs::path folder = folder_ / name;
        const fs::path file = folder / "prefs.sqlite";
        fs::create_directories(folder);
        writeBytes(file, bytes);
        const std::size_t before = log_.size();
        {
            auto prefs = open(folder);
            EXPECT_TRUE(prefs->persistent());
            const auto logged = errors(before);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_TRUE(logged[0].starts_with("prefs: " + file.string() + " is not a database"))
                << logged[0];
            // Matches only the fixed beginning of the new name. The rest is not known in advance,
            // and the copy itself is found by listing the folder below.
            EXPECT_NE(logged[0].find("moved it to " + file.string() + ".corrupt-"),
                      std::string::npos)
                << logged[0];
            prefs->plain().setInt("laps", 2);
        }
        const auto kept = corruptCopies(folder);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(readBytes(kept[0]) == bytes) << "the short file is kept as it was";
        EXPECT_EQ(open(folder)->plain().getInt("laps", 0), 2) << "the new file is in use";
        EXPECT_EQ(errors(before).size(), 1u);
    }
}

// A save cut short by its last byte, as a full disk or a lost sector leaves one. SQLite reads the
// missing byte as zero and its quick check still passes, but the coin balance, the only row on
// the last page and so stored at its very end, loses the last byte of its check.
void makeSaveCutShort(const fs::path& folder, Log& log) {
    std::string bytes;
    // One round is nearly always enough. Further rounds write the same two keys into the same
    // file, so its layout stays as described above while the obscured bytes change.
    for (int attempt = 0; attempt < 20; ++attempt) {
        {
            SqlitePreferences prefs(folder, log,
                                    std::string(SqlitePreferences::kDefaultObscuringKey));
            prefs.plain().setInt("laps", 12);
            prefs.obscured().setInt("coins", 500);
        }
        // Read after the braces have closed the store, when the file holds both values and the log
        // is gone.
        bytes = readBytes(folder / "prefs.sqlite");
        // A zero there would survive the cut; a fresh nonce gives other bytes.
        if (!bytes.empty() && bytes.back() != '\0') break;
    }
    // The loop also ends when all twenty rounds have failed, so its condition is checked again.
    // Otherwise a cut that changes nothing would make the calling test fail for no visible reason.
    ASSERT_FALSE(bytes.empty());
    ASSERT_NE(bytes.back(), '\0');
    writeBytes(folder / "prefs.sqlite", bytes.substr(0, bytes.size() - 1));
}

TEST_F(SqlitePreferencesTest, ASaveWithValuesFailingTheirCheckIsCopiedAsideBeforeTheFirstWrite) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path& folder)> make;
    };
    const std::vector<Damage> damages = {
        {"cut short by one byte",
         [this](const fs::path& folder) { makeSaveCutShort(folder, log_); }},
        {"a value edited by hand",
         [this](const fs::path& folder) {
             {
                 auto prefs = open(folder);
                 prefs->plain().setInt("laps", 12);
                 prefs->obscured().setInt("coins", 500);
             }
             RawDatabase raw(folder / "prefs.sqlite");
             std::string blob = raw.obscuredBlob("coins");
             // Changes one bit inside the blob and keeps its length, so SQLite sees a sound row
             // and only the store's own check can object.
             blob[12] = static_cast<char>(blob[12] ^ 0x04);
             raw.setObscuredBlob("coins", blob);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const fs::path folder = folder_ / damage.name;
        const fs::path file = folder / "prefs.sqlite";
        damage.make(folder);
        const std::string damaged = readBytes(file);
        // With a log beside it, the file would not be the whole save, and comparing it byte for
        // byte with the copy would prove little.
        ASSERT_FALSE(fs::exists(folder / "prefs.sqlite-wal")) << "the fixture is one file";

        // Noted before opening, so the count below covers loading the file as well as both reads.
        const std::size_t before = log_.size();
        auto prefs = open(folder);
        ASSERT_TRUE(prefs->persistent());
        EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
        EXPECT_EQ(prefs->plain().getInt("laps", 0), 12);
        ASSERT_EQ(errors(before).size(), 1u) << "only the value that fails its check";
        EXPECT_TRUE(keptCopies(folder, "damaged").empty()) << "reading copies nothing";
        EXPECT_TRUE(corruptCopies(folder).empty()) << "SQLite finds nothing wrong";

        // This writes to the undamaged store, and the copy is still due: both stores share one
        // file, so any first write changes the file that holds the bad row.
        prefs->plain().setInt("laps", 13);
        const auto kept = keptCopies(folder, "damaged");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(readBytes(kept[0]) == damaged) << "the copy is the file as it was loaded";
        // Looks for the full path of the copy, so only the line about this one file is found.
        const auto told = linesWith(log_, kept[0].string());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "prefs: " + file.string() +
                               " holds values that fail their check; kept a copy of it as " +
                               kept[0].string() + " before writing to it");
        EXPECT_EQ(errors(before).size(), 1u) << "keeping the copy is not a failure";

        // Once per session: later writes, even those that bury the damaged value, copy nothing.
        const std::size_t afterCopy = log_.size();
        prefs->obscured().setInt("coins", 600);
        prefs->plain().deleteAll();
        prefs->plain().setInt("laps", 14);
        EXPECT_EQ(keptCopies(folder, "damaged").size(), 1u);
        // Compares the whole log, not just its errors, so the notice about the copy must not come
        // a second time either.
        EXPECT_EQ(log_.size(), afterCopy);
        prefs.reset();

        EXPECT_EQ(open(folder)->plain().getInt("laps", 0), 14) << "the writes went on as usual";
        EXPECT_TRUE(readBytes(kept[0]) == damaged);
    }
}

TEST_F(SqlitePreferencesTest, ASaveWhoseValuesAllPassIsNeverCopied) {
    {
        auto prefs = open();
        prefs->obscured().setInt("coins", 500);
        prefs->obscured().setFloat("best lap", 61.5f);
    }
    {
        // Only this second session loads values from the file, so only here could a copy have been
        // made by mistake. It then overwrites one value and erases the rest to give it the
        // occasion.
        auto prefs = open();
        EXPECT_EQ(prefs->obscured().getInt("coins"), 500);
        prefs->obscured().setInt("coins", 501);
        prefs->plain().deleteAll();
    }
    EXPECT_TRUE(keptCopies(folder_, "damaged").empty());
    EXPECT_EQ(errors(), kNoErrors);
}

TEST_F(SqlitePreferencesTest, TheDamagedCopyTakesTheLogAlongWhenAReaderHoldsItBack) {
    {
        auto prefs = open();
        prefs->obscured().setInt("coins", 500);
    }
    // Another program reads the file from before the edit below, so the game's checkpoint can
    // copy nothing into the file: the edit stays in the write-ahead log.
    RawDatabase reader(dbFile());
    // BEGIN alone fixes nothing. The SELECT starts the read, and from then on this connection sees
    // the database as it is now until the COMMIT further down.
    reader.exec("BEGIN; SELECT count(*) FROM plain;");
    std::string edited;
    {
        // When the editor closes, the reader is still connected, so the log is not folded into the
        // file and keeps the edit.
        RawDatabase editor(dbFile());
        edited = editor.obscuredBlob("coins");
        edited[15] = static_cast<char>(edited[15] ^ 0x01);
        editor.setObscuredBlob("coins", edited);
    }

    auto prefs = open();
    EXPECT_EQ(prefs->obscured().getInt("coins"), 0);
    // The first write triggers the copy. The reader is still in its transaction, so the file alone
    // would be missing the edit and the log has to be copied with it.
    prefs->plain().setInt("laps", 1);
    const auto kept = keptCopies(folder_, "damaged");
    ASSERT_EQ(kept.size(), 1u);
    fs::path keptLog = kept[0];
    keptLog += "-wal";
    ASSERT_TRUE(fs::exists(keptLog));
    // Must not come before the write above. With the reader gone, the log could be emptied into
    // the file, and the case tested here would no longer occur.
    reader.exec("COMMIT");

    // The copy and its log together hold the edited value, which is what the game loaded.
    const fs::path look = folder_ / "the copy";
    fs::create_directories(look);
    // Gives the pair the names SQLite expects. It looks for the log as the database name plus
    // "-wal" and reads the edit from there on opening.
    fs::copy_file(kept[0], look / "prefs.sqlite");
    fs::copy_file(keptLog, look / "prefs.sqlite-wal");
    EXPECT_TRUE(RawDatabase(look / "prefs.sqlite").obscuredBlob("coins") == edited);
}

// A save as a newer build would leave it: this build's tables with a higher schema version, and
// what else it might add.
void makeNewerSave(const fs::path& folder, Log& log, const std::string& newerChanges) {
    {
        SqlitePreferences prefs(folder, log, std::string(SqlitePreferences::kDefaultObscuringKey));
        prefs.plain().setInt("laps", 7);
        prefs.plain().setString("name", "Dana");
        prefs.obscured().setInt("coins", 500);
        prefs.obscured().setFloat("best lap", 61.5f);
    }
    RawDatabase(folder / "prefs.sqlite").exec(newerChanges + "PRAGMA user_version = 99;");
}

TEST_F(SqlitePreferencesTest, ASaveFromANewerVersionIsReadButNeverWritten) {
    makeNewerSave(folder_, log_,
                  "CREATE TABLE garage (car TEXT); INSERT INTO garage VALUES ('van');");
    ASSERT_FALSE(fs::exists(folder_ / "prefs.sqlite-wal")) << "the fixture is one file";
    // The whole file as bytes, because opening a database for writing can already change its
    // header without touching a row.
    const std::string saved = readBytes(dbFile());
    const std::string line = "prefs: " + dbFile().string() +
                             " was written by a newer version of the game (schema version 99, "
                             "this version knows 1); loaded what this version can read and left "
                             "the file as it is: nothing is saved this session";

    const std::size_t before = log_.size();
    {
        auto prefs = open();
        EXPECT_FALSE(prefs->persistent());
        EXPECT_EQ(errors(before), std::vector<std::string>{line});
        EXPECT_EQ(prefs->plain().getInt("laps", 0), 7);
        EXPECT_EQ(prefs->plain().getString("name", ""), "Dana");
        EXPECT_EQ(prefs->obscured().getInt("coins"), 500);
        EXPECT_EQ(prefs->obscured().getFloat("best lap"), 61.5f);

        // The session goes on in memory.
        prefs->plain().setInt("laps", 8);
        prefs->plain().setString("name", "Alex");
        prefs->obscured().setInt("coins", 600);
        prefs->obscured().setFloat("best lap", 59.0f);
        // Another way in which the file could be touched, so it is called although there is
        // nothing it may write.
        prefs->plain().flush();
        EXPECT_EQ(prefs->plain().getInt("laps", 0), 8);
        EXPECT_EQ(prefs->plain().getString("name", ""), "Alex");
        EXPECT_EQ(prefs->obscured().getInt("coins"), 600);
        EXPECT_EQ(prefs->obscured().getFloat("best lap"), 59.0f);
        EXPECT_TRUE(readBytes(dbFile()) == saved) << "unchanged after writes and a flush";
        // Erasing is a write too and must stay in memory. The file is compared again once the
        // store has closed.
        prefs->obscured().deleteAll();
        prefs->plain().deleteAll();
        EXPECT_FALSE(prefs->plain().hasKey("laps"));
        EXPECT_EQ(errors(before).size(), 1u);
    }
    EXPECT_TRUE(readBytes(dbFile()) == saved) << "unchanged after closing";
    EXPECT_TRUE(corruptCopies(folder_).empty());
    EXPECT_TRUE(keptCopies(folder_, "damaged").empty());

    // The next session of this build reads the same file again, and so would the newer build.
    const std::size_t again = log_.size();
    auto prefs = open();
    EXPECT_EQ(prefs->plain().getInt("laps", 0), 7);
    EXPECT_EQ(prefs->obscured().getInt("coins"), 500);
    // The same single line as in the first session: each one tells the player anew that nothing
    // will be saved.
    EXPECT_EQ(errors(again), std::vector<std::string>{line});
    prefs.reset();
    RawDatabase raw(dbFile());
    // Still 7, not the 8 the first session held in memory. The table list below also shows that
    // "garage", which this build does not use, has survived.
    EXPECT_EQ(raw.plainRow("laps"), "integer 7");
    EXPECT_EQ(raw.tables(), (std::vector<std::string>{"garage", "obscured", "plain"}));
}

TEST_F(SqlitePreferencesTest, ANewerSaveIsReadAsFarAsThisVersionUnderstandsIt) {
    // The newer build has renamed the plain table: the obscured values still load.
    makeNewerSave(folder_, log_, "ALTER TABLE plain RENAME TO settings;");
    const std::string saved = readBytes(dbFile());
    const std::size_t before = log_.size();
    {
        auto prefs = open();
        EXPECT_FALSE(prefs->persistent());
        const auto logged = errors(before);
        // A table that cannot be found adds no second error and does not turn the save into a
        // damaged one.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("schema version 99, this version knows 1"), std::string::npos)
            << logged[0];
        EXPECT_FALSE(prefs->plain().hasKey("laps"));
        EXPECT_EQ(prefs->obscured().getInt("coins"), 500);
        EXPECT_EQ(prefs->obscured().getFloat("best lap"), 61.5f);
        // The plain table has another name in the file, yet the store takes writes as usual and
        // keeps them in memory.
        prefs->plain().setInt("laps", 1);
        EXPECT_EQ(prefs->plain().getInt("laps", 0), 1);
        prefs->plain().flush();
    }
    EXPECT_TRUE(readBytes(dbFile()) == saved);
}

TEST_F(SqlitePreferencesTest, ADamagedHeaderIsReportedForWhatItIsNeverAsReadOnly) {
    // One byte of the database header, at offset `at`, is overwritten with `value`. `movedAside`
    // separates files that are set aside and replaced from those left in place and not used.
    struct Damage {
        const char* name;
        std::size_t at;
        char value;
        std::string says;  // what the error line says right after the file's name
        bool movedAside;
    };
    // The offsets are those of SQLite's file header. In the last case the upper byte of the page
    // size becomes 3, so with pages of 4096 bytes 0x1000 turns into 0x0300, or 768, which is not a
    // power of two and therefore not a page size.
    const std::vector<Damage> damages = {
        // SQLite only reads a file whose header asks for a newer file format, as if it were
        // read-only; the file is left where it is.
        {"write version", 18, '\xff',
         ": it is damaged: its header forbids writing it (write version 255)", false},
        {"read version", 19, '\xff', " is not a database", true},
        {"first byte", 0, 'X', " is not a database (it does not begin with SQLite's header)", true},
        {"page count", 28, '\xff', " is damaged", true},
        {"page size", 16, '\x03', " is not a database", true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const fs::path folder = folder_ / damage.name;
        const fs::path file = folder / "prefs.sqlite";
        {
            auto prefs = open(folder);
            prefs->plain().setInt("laps", 12);
        }
        std::string bytes = readBytes(file);
        ASSERT_GT(bytes.size(), damage.at);
        // If the byte already had this value, the file would not be damaged and the case would
        // test nothing.
        ASSERT_NE(bytes[damage.at], damage.value);
        bytes[damage.at] = damage.value;
        writeBytes(file, bytes);

        const std::size_t before = log_.size();
        {
            auto prefs = open(folder);
            const auto logged = errors(before);
            ASSERT_EQ(logged.size(), 1u);
            // A file that was moved is named first, with what is wrong with it, while one left in
            // place is announced as "cannot use".
            const std::string expectedStart =
                damage.movedAside ? "prefs: " + file.string() + damage.says
                                  : "prefs: cannot use " + file.string() + damage.says;
            EXPECT_TRUE(logged[0].starts_with(expectedStart)) << logged[0];
            EXPECT_EQ(logged[0].find("read-only"), std::string::npos) << logged[0];
            // Moving the file away makes room for a fresh database, so that session can save. With
            // the damaged file still in place there is nowhere to save to.
            EXPECT_EQ(prefs->persistent(), damage.movedAside);
        }
        const auto kept = corruptCopies(folder);
        if (damage.movedAside) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(readBytes(kept[0]) == bytes);
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(readBytes(file) == bytes) << "left as it was";
        }
    }
}

// Opens the stores in `folder` in a child process that `prepare` sets up first (false: it could
// not), plays `play` on them (by default it saves a value) and reports what they said:
// "persistent 0|1", then every error line.
std::vector<std::string> openInChild(
    const fs::path& folder, const std::function<bool()>& prepare,
    const std::function<void(SqlitePreferences&)>& play = [](SqlitePreferences& prefs) {
        prefs.plain().setInt("laps", 3);
    }) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {"no pipe"};
    const pid_t child = fork();
    if (child < 0) return {"no fork"};
    if (child == 0) {
        close(pipeEnds[0]);
        if (!prepare()) _exit(2);
        Log log;
        log.setEcho(false);
        std::string said;
        {
            SqlitePreferences prefs(folder, log,
                                    std::string(SqlitePreferences::kDefaultObscuringKey));
            play(prefs);
            said = "persistent " + std::to_string(prefs.persistent() ? 1 : 0) + "\n";
        }
        for (const auto& line : log.lines()) {
            if (line.level == Log::Level::Error) said += line.text + "\n";
        }
        const bool written =
            write(pipeEnds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        _exit(written ? 0 : 3);
    }
    close(pipeEnds[1]);
    std::string heard;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        heard.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {"the child's run failed, status " + std::to_string(status)};
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = heard.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(heard.substr(start, end - start));
    }
    return lines;
}

// The same as a user who is not root (root writes wherever it likes).
std::vector<std::string> openAsAnotherUser(const fs::path& folder) {
    return openInChild(folder, [] {
        constexpr uid_t kNobody = 65534;
        return geteuid() != 0 ||
               (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
    });
}

TEST_F(SqlitePreferencesTest, ASaveTheGameMayNotWriteIsReportedAsReadOnly) {
    struct Lock {
        const char* name;
        fs::perms file;
        fs::perms folder;
    };
    using fs::perms;
    const std::vector<Lock> locks = {
        {"the file", perms::owner_read | perms::group_read | perms::others_read, perms::all},
        {"its folder", perms::all,
         perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
             perms::others_read | perms::others_exec},
        // A data folder the game may not write, before any save: not "impossible to open".
        {"its folder, before the first save", perms::none,
         perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
             perms::others_read | perms::others_exec},
    };
    fs::permissions(folder_, perms::all);
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.name);
        const fs::path folder = folder_ / lock.name;
        const fs::path file = folder / "prefs.sqlite";
        const bool firstSave = lock.file == perms::none;
        if (firstSave) {
            fs::create_directories(folder);
        } else {
            auto prefs = open(folder);
            prefs->plain().setInt("laps", 12);
        }
        const std::string saved = firstSave ? std::string() : readBytes(file);
        if (!firstSave) fs::permissions(file, lock.file);
        fs::permissions(folder, lock.folder);

        const auto said = openAsAnotherUser(folder);
        fs::permissions(folder, perms::all);
        ASSERT_EQ(said.size(), 2u) << testing::PrintToString(said);
        EXPECT_EQ(said[0], "persistent 0");
        EXPECT_TRUE(said[1].starts_with("prefs: cannot use " + file.string() +
                                        ": it is read-only (no permission to write it or its "
                                        "folder)"))
            << said[1];
        EXPECT_TRUE(said[1].ends_with("; preferences are kept in memory for this session"))
            << said[1];
        EXPECT_TRUE(readBytes(file) == saved);
        EXPECT_EQ(fs::exists(file), !firstSave);
        EXPECT_TRUE(corruptCopies(folder).empty());
    }
}

TEST_F(SqlitePreferencesTest, ADiskTooFullForTheSaveIsReportedAsFull) {
    // A file-size limit stands in for a full disk: writes past it fail as they would on one
    // (the game ignores SIGXFSZ, as the child does here). `limit` is in bytes.
    struct Disk {
        const char* name;
        bool saved;  // a save is there already
        rlim_t limit;
        std::string said;  // "persistent N", the error line
    };
    const std::string fullDisk = "on a full disk (the file may grow no larger: a file-size limit)";
    const std::vector<Disk> disks = {
        {"full before the first save", false, 0,
         "persistent 0\nprefs: cannot use FILE: it is " + fullDisk +
             "; preferences are kept in memory for this session"},
        {"full during play", true, 64 * 1024,
         "persistent 1\nprefs: setString 'long' failed: disk I/O error (disk I/O error): the "
         "disk is full (the file may grow no larger: a file-size limit); kept for this session, "
         "and saved as soon as the file takes it"},
    };
    for (const Disk& disk : disks) {
        SCOPED_TRACE(disk.name);
        const fs::path folder = folder_ / disk.name;
        fs::create_directories(folder);
        if (disk.saved) open(folder)->plain().setInt("laps", 3);
        const auto said = openInChild(
            folder,
            [&] {
                const rlimit limit{disk.limit, disk.limit};
                return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
            },
            [](SqlitePreferences& prefs) {
                prefs.plain().setString("long", std::string(256 * 1024, 'x'));
                prefs.plain().setInt("laps", 3);
            });
        std::string expected = disk.said;
        if (const auto at = expected.find("FILE"); at != std::string::npos)
            expected.replace(at, 4, (folder / "prefs.sqlite").string());
        ASSERT_GE(said.size(), 2u) << testing::PrintToString(said);
        EXPECT_EQ(said[0] + "\n" + said[1], expected);
    }
}

TEST_F(SqlitePreferencesTest, AnotherProgramsLockNeverHoldsAWriteUpAndItsWritesAreSavedWhenItGoes) {
    auto prefs = open();
    prefs->obscured().setFloat("coins", 72000);
    std::vector<bool> told;
    prefs->setSavedListener([&](bool saved) { told.push_back(saved); });

    // A database browser holds the save in a transaction of its own.
    RawDatabase browser(dbFile());
    browser.exec("BEGIN EXCLUSIVE");
    const auto start = std::chrono::steady_clock::now();
    prefs->plain().beginTransaction();
    prefs->obscured().setFloat("coins", 12000);
    prefs->obscured().setInt("car 8", 1);
    prefs->plain().commitTransaction();
    prefs->plain().setInt("laps", 3);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(100))
        << "writes wait for a lock no longer than a frame";

    EXPECT_TRUE(prefs->unsaved());
    EXPECT_EQ(told, (std::vector<bool>{false, false})) << "told of the transaction, then the write";
    ASSERT_EQ(errors().size(), 2u) << "one line per write the file refused";
    EXPECT_TRUE(
        errors()[0].starts_with("prefs: obscured setInt 'car 8' failed: database is locked"))
        << errors()[0];
    EXPECT_TRUE(
        errors()[1].ends_with("; kept for this session, and saved as soon as the file "
                              "takes it"))
        << errors()[1];
    EXPECT_EQ(prefs->obscured().getFloat("coins"), 12000) << "the session reads what it wrote";
    EXPECT_EQ(prefs->obscured().getInt("car 8"), 1);

    // Time passes: a try once a second, quietly, while the lock holds.
    prefs->keepSaving(0.5);
    prefs->keepSaving(0.6);
    EXPECT_TRUE(prefs->unsaved());
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(open()->obscured().getFloat("coins"), 72000) << "nothing of it reached the file";

    browser.exec("COMMIT");
    prefs->keepSaving(0.5);
    EXPECT_TRUE(prefs->unsaved()) << "not yet a second since the last try";
    prefs->keepSaving(0.5);
    EXPECT_FALSE(prefs->unsaved());
    EXPECT_EQ(told, (std::vector<bool>{false, false, true})) << "the retries said nothing";
    EXPECT_EQ(linesWith(log_, "prefs: saved the 3 writes that had waited for " + dbFile().string())
                  .size(),
              1u);
    auto next = open();
    EXPECT_EQ(next->obscured().getFloat("coins"), 12000);
    EXPECT_EQ(next->obscured().getInt("car 8"), 1);
    EXPECT_EQ(next->plain().getInt("laps", 0), 3);
    EXPECT_EQ(errors().size(), 2u);
}

}  // namespace
}  // namespace curbside
