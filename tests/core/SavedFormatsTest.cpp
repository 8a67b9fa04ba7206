/*
 * Pins down the text in which lists, colours and key names are saved, since a change to any of
 * them would make existing saves unreadable. The list and colour functions are first called
 * directly with a table of inputs, then the list functions are run through a real plain store and
 * with no store at all. Reports are part of the contract: tests compare the log's lines or count
 * them, so each starts from a new or cleared log.
 */
#include "core/SavedFormats.h"

#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "platform/base/Log.h"
#include "support/EngineFixture.h"

namespace curbside {
namespace {

TEST(IntListString, JoinsAndSplitsInOrderWithDuplicates) {
    EXPECT_EQ(joinIntList({}), "");
    EXPECT_EQ(joinIntList({4}), "4");
    EXPECT_EQ(joinIntList({3, 4, 4, 12}), "3,4,4,12");
    Log log;
    log.setEcho(false);
    EXPECT_EQ(parseIntList("3,4,4,12", "UnlockedCars", log), (std::vector<int>{3, 4, 4, 12}));
    EXPECT_TRUE(log.lines().empty());
}

TEST(IntListString, PiecesThatAreNotWholeNumbersAreSkippedAndReported) {
    struct Case {
        const char* text;
        std::vector<int> list;
        std::size_t errors;
    };
    // Each bad piece is dropped and logged once while the rest are kept in order. An empty piece
    // is bad too, so "," splits into two of them and gives two errors. A leading space, a fraction
    // and a number too large for int are refused, but a minus sign is accepted.
    const Case cases[] = {
        {"1,x,3", {1, 3}, 1}, {"1,,3", {1, 3}, 1},    {" 2,3", {3}, 1}, {"2.5,4", {4}, 1},
        {"-1,7", {-1, 7}, 0}, {"99999999999", {}, 1}, {",", {}, 2},
    };
    for (const auto& c : cases) {
        Log log;
        log.setEcho(false);
        EXPECT_EQ(parseIntList(c.text, "UnlockedCars", log), c.list) << c.text;
        EXPECT_EQ(log.lines().size(), c.errors) << c.text;
    }
    Log log;
    log.setEcho(false);
    // The key passed in serves the message here, telling which saved list held the bad piece.
    parseIntList("1,x", "OpenvideoParkingList", log);
    EXPECT_EQ(log.lines()[0].text,
              "saved list OpenvideoParkingList: \"x\" is not a whole number; skipped");
}

/// The saved lists through the plain store the game opens.
class SavedIntListTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        attachStores();
        log_.clear();  // the stores say where they opened
    }
    PlainPreferenceStore& plain() { return prefs_->plain(); }
    // Keeps only the texts, in order, so that a test can compare the whole log at once and notice
    // an extra line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Log::Line& line : log_.lines())
            out.push_back(line.text);
        return out;
    }
};

TEST_F(SavedIntListTest, ASavedListReadsBackAndIsReportedAsItIsSaved) {
    saveIntList(&plain(), "UnlockedCars", {3, 4, 4}, log_);
    // Saving logs a fixed heading, the number of entries and the joined text. Duplicates count, so
    // {3, 4, 4} reports 3.
    EXPECT_EQ(lines(), (std::vector<std::string>{"保存游戏数据", "3", "3,4,4"}));
    EXPECT_EQ(plain().getString("UnlockedCars", ""), "3,4,4");
    // Starts with a value that is not in the store, to show that reading replaces the list and
    // does not append to it.
    std::vector<int> list{9};
    EXPECT_TRUE(readIntList(&plain(), "UnlockedCars", list, log_));
    EXPECT_EQ(list, (std::vector<int>{3, 4, 4}));

    writeIntList(&plain(), "UnlockedCars", {});
    EXPECT_EQ(lines().size(), 3u) << "a plain write says nothing";
    EXPECT_EQ(plain().getString("UnlockedCars", "x"), "");
    EXPECT_FALSE(readIntList(&plain(), "UnlockedCars", list, log_))
        << "an empty list reads as none";
    EXPECT_EQ(list, (std::vector<int>{3, 4, 4})) << "and leaves the list as it was";
}

TEST_F(SavedIntListTest, WithoutAStoreNothingIsReadOrWrittenButTheSaveIsStillReported) {
    std::vector<int> list{1, 2};
    EXPECT_FALSE(readIntList(nullptr, "UnlockedCars", list, log_));
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
    writeIntList(nullptr, "UnlockedCars", list);
    saveIntList(nullptr, "UnlockedCars", list, log_);
    EXPECT_EQ(lines(), (std::vector<std::string>{"保存游戏数据", "2", "1,2"}));
    // The fixture's own store is still open, and the calls with a null store must not have reached
    // it.
    EXPECT_FALSE(plain().hasKey("UnlockedCars"));
}

TEST(ColourString, ThreePartsGiveTheColourAnythingElseBlack) {
    struct Case {
        const char* text;
        Color color;
        std::size_t errors;
    };
    // Each part is divided by 255, so 127.5 becomes 0.5. A wrong number of parts gives black and
    // logs nothing. With three parts, an unreadable one counts as 0 and is logged while the others
    // still hold: "255,abc,0" is red, not black.
    const Case cases[] = {
        {"255,0,0", {1, 0, 0, 1}, 0},
        {"239,49,57", {239 / 255.f, 49 / 255.f, 57 / 255.f, 1}, 0},
        {"127.5,0,255", {0.5f, 0, 1, 1}, 0},
        {"12,200", {0, 0, 0, 1}, 0},
        {"", {0, 0, 0, 1}, 0},
        {"1,2,3,4", {0, 0, 0, 1}, 0},
        {"255,abc,0", {1, 0, 0, 1}, 1},
    };
    for (const auto& c : cases) {
        Log log;
        log.setEcho(false);
        Color got = parseColorString(c.text, log);
        EXPECT_NEAR(got.r, c.color.r, 1e-6) << c.text;
        EXPECT_NEAR(got.g, c.color.g, 1e-6) << c.text;
        EXPECT_NEAR(got.b, c.color.b, 1e-6) << c.text;
        EXPECT_EQ(got.a, 1.0f);
        EXPECT_EQ(log.lines().size(), c.errors) << c.text;
    }
}

// The index is added without padding, and a prefix brings its own separator if it has one: index 3
// gives "CarColor_3", and slot 0 of it "CarColor_3_0".
TEST(PrefKeys, IndexedKeysAppendTheDecimalIndex) {
    EXPECT_EQ(keys::indexed(keys::kParkingStarsPrefix, 7), "ParkingYildiz7");
    EXPECT_EQ(keys::indexed(keys::kCarColorPrefix, 3), "CarColor_3");
    EXPECT_EQ(keys::carColorSlot(3, 0), "CarColor_3_0");
    EXPECT_EQ(keys::indexed(keys::kCarOwnedPrefix, 10), "CarAcikKapali10");
}

}  // namespace
}  // namespace curbside
