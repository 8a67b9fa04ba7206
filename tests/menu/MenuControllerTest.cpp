/*
 * Runs the main menu's controller against a generated scene and real SQLite-backed stores, and
 * checks what the menu then shows and saves. Each test follows one order: write saved values
 * through `prefs_`, enter the scene so that a controller starts from them, then read its fields
 * and the state of scene objects found by name. The plain and the obscured store hold different
 * keys, so a value has to go into the right one before the scene is entered. Tests with several
 * cases enter or reopen the menu within one engine, so what an earlier case left behind matters.
 */
#include "menu/MenuController.h"

#include <functional>

#include "platform/render/MeshRenderer.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Button.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A small menu scene: one Parking level menu with 24 cells on three pages, two garage cars,
/// the gift button, and the stores of a fresh data folder.
class MenuControllerTest : public EngineFixture {
  protected:
    void SetUp() override {
        // The engine is handed bare pointers to the two stores while the fixture keeps ownership,
        // so they must exist before a scene is entered and outlive the engine's use of them.
        prefs_ = std::make_unique<SqlitePreferences>(
            root_ / "data", log_, std::string(SqlitePreferences::kDefaultObscuringKey));
        engine().setPreferences(&prefs_->plain(), &prefs_->obscured());
        buildList({"MainMenu"});
        std::string pages;
        for (int page = 0; page < 3; ++page) {
            std::string cells;
            // Level numbers run on across pages: page 0 gives 1 to 8, page 1 gives 9 to 16, page 2
            // gives 17 to 24.
            for (int n = page * 8 + 1; n <= page * 8 + 8; ++n) {
                std::string s = std::to_string(n);
                // Each cell starts locked: text off, button dead, padlock showing, stars hidden. A
                // test that sees a level open therefore sees the controller's work. The star's
                // number is the last digit of its name, so P151 is star 1 of level 15 and no two
                // of the 24 levels share a name.
                cells += std::string(cells.empty() ? "" : ",") + R"({"name": "Cell)" + s +
                         R"(", "children": [
                  {"name": "PText)" +
                         s + R"(", "components": [{"type": "Text", "enabled": false}]},
                  {"name": "Level)" +
                         s + R"(", "components": [{"type": "Button", "interactable": false}]},
                  {"name": "YildizKilit)" +
                         s + R"("},
                  {"name": "P)" +
                         s + R"(1", "active": false}, {"name": "P)" + s + R"(2", "active": false},
                  {"name": "P)" +
                         s + R"(3", "active": false}]})";
            }
            pages += std::string(pages.empty() ? "" : ",") + R"({"name": "Page)" +
                     std::to_string(page + 1) + R"(", "children": [)" + cells + "]}";
        }
        // Five ownership slots stand beside two car objects, so a saved car number can be valid
        // without an object to show. Both cars have a "Body", but just Car0's carries the renderer
        // that the paint test reads.
        scene("MainMenu", R"({"objects": [
          {"name": "MenuController", "components": [{"type": "MenuController",
             "parkingModeMenu": "Selection/ParkingMenu", "carierModeMenu": "Selection/CareerMenu",
             "parkingLevellar": ["Selection/ParkingMenu/Page1", "Selection/ParkingMenu/Page2", "Selection/ParkingMenu/Page3"],
             "levelSelectMenu": "Selection", "getBigBTN": "Gift", "carAcikKapali": [0, 0, 0, 0, 0],
             "cars": ["Car0", "Car1"]}]},
          {"name": "Gift"},
          {"name": "Car0", "children": [{"name": "Chassis", "children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]}]}]},
          {"name": "Car1", "active": false, "children": [{"name": "Chassis", "children": [{"name": "Body"}]}]},
          {"name": "Selection", "active": false, "children": [
            {"name": "CareerMenu", "active": false},
            {"name": "ParkingMenu", "active": false, "children": [)" +
                              pages + R"(]}]}
        ]})");
    }
    void TearDown() override {
        // Shutdown comes first, while the stores still exist; then the engine's pointers are
        // cleared, and the stores are destroyed last. Another order would leave the engine holding
        // pointers to freed stores.
        engine().shutdown();
        engine().setPreferences(nullptr, nullptr);
        prefs_.reset();
    }
    MenuController& menu() { return *MenuController::instance.get(); }
    // Reads the object's own flag, not whether its parents are active, so a page counts as shown
    // even inside a hidden menu. The name must exist in the scene, as the result is used
    // unchecked.
    bool shown(const std::string& name) { return engine().findAnyByName(name)->activeSelf(); }
    std::string pagesShown() {
        return std::string(shown("Page1") ? "1" : "-") + (shown("Page2") ? "2" : "-") +
               (shown("Page3") ? "3" : "-");
    }

    std::unique_ptr<SqlitePreferences> prefs_;
};

TEST_F(MenuControllerTest, OpenLevelCountIsClampedToOneThroughTwentyFour) {
    struct Case {
        int stored, open;
    };
    // Both limits are tried together with the values next to them: 0 rises to 1, and 25 falls to
    // 24.
    const Case cases[] = {{0, 1}, {1, 1}, {9, 9}, {24, 24}, {25, 24}, {30, 24}};
    for (const auto& c : cases) {
        prefs_->obscured().setInt("ParkingAc", c.stored);
        prefs_->obscured().setInt("CareerAc", c.stored);
        enter("MainMenu");
        EXPECT_EQ(menu().parkingAc, c.open) << c.stored;
        EXPECT_EQ(menu().careerAc, c.open) << c.stored;
    }
}

TEST_F(MenuControllerTest, OpeningTheMenuShowsOpenLevelsWithTheirStarsAndThePageOfTheLastLevel) {
    prefs_->obscured().setInt("ParkingAc", 9);
    prefs_->obscured().setInt("ParkingYildiz8", 3);
    prefs_->obscured().setInt("ParkingYildiz2", 1);
    prefs_->obscured().setInt("ParkingYildiz3", 7);  // not a star count: none shown
    // A static, so it isn't reset by entering a scene; it must be set before the menu opens, which
    // picks the page from it. Level 9 is the first on page 2.
    MenuController::parkingLevel = 9;
    enter("MainMenu");
    engine().findAnyByName("Selection")->setActive(true);
    menu().ParkingModeAc();
    EXPECT_EQ(pagesShown(), "-2-");
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        std::string s = std::to_string(n);
        bool open = n <= 9;
        EXPECT_EQ(engine().findAnyByName("PText" + s)->getComponent<Text>()->enabled(), open);
        EXPECT_EQ(engine().findAnyByName("Level" + s)->getComponent<Button>()->interactable, open);
        EXPECT_EQ(shown("YildizKilit" + s), !open);
        // Level 3 has 7 saved and falls under 0 here. Level 8 should show P81 to P83, level 2 just
        // P21.
        int stars = n == 8 ? 3 : n == 2 ? 1 : 0;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(shown("P" + s + std::to_string(k)), k <= stars) << k;
    }
}

TEST_F(MenuControllerTest, PagesTurnAroundInBothDirections) {
    enter("MainMenu");
    engine().findAnyByName("Selection")->setActive(true);
    struct Case {
        int startLevel;  // chooses the page the menu opens on (25: all pages shown)
        bool next;
        const char* after;
    };
    // Level 17 opens page 3, so next wraps to page 1; level 1 opens page 1, so previous wraps to
    // page 3. From 25, which lies on no page, turning gives the same results as from page 1.
    const Case cases[] = {
        {1, true, "-2-"},  {9, true, "--3"},   {17, true, "1--"}, {1, false, "--3"},
        {9, false, "1--"}, {17, false, "-2-"}, {25, true, "-2-"}, {25, false, "--3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startLevel) + (c.next ? " next" : " previous"));
        // The scene is entered once for all cases, so hiding the menu and running a frame is what
        // clears the page left by the case before.
        engine().findAnyByName("ParkingMenu")->setActive(false);
        frames(1);  // a hidden level menu gets all its pages back
        EXPECT_EQ(pagesShown(), "123");
        MenuController::parkingLevel = c.startLevel;
        menu().ParkingModeAc();
        if (c.next)
            menu().ParkingLevellarIleri();
        else
            menu().ParkingLevellarGeri();
        EXPECT_EQ(pagesShown(), c.after);
    }
}

TEST_F(MenuControllerTest, ALockedLevelTapIsSavedAtOnceAndOpensAtTheNextOpening) {
    enter("MainMenu");
    engine().findAnyByName("Selection")->setActive(true);
    menu().ParkingLock(15);
    EXPECT_EQ(prefs_->plain().getString("OpenvideoParkingList", ""), "15");
    enter("MainMenu");  // the player declined the video and came back later
    engine().findAnyByName("Selection")->setActive(true);
    menu().ParkingModeAc();
    // This test stores no ParkingAc, so level 15 opens through the saved list alone. Opening it
    // that way gives no star, and reading the list back must not add 15 a second time.
    EXPECT_EQ(engine().findAnyByName("Level15")->getComponent<Button>()->interactable, true);
    EXPECT_FALSE(shown("P151"));
    EXPECT_EQ(menu().OpenvideoParkingList, (std::vector<int>{15}));
}

TEST_F(MenuControllerTest, TheGiftButtonGoesOnlyWhenTakenOrWhenCarFourIsCompleteByVideo) {
    struct Case {
        bool taken, car4ByVideo;
        int colourSlots;
        bool hidden;
    };
    // Without the gift taken, the button goes when car 4 has both the video unlock and all five
    // colours; four colours, or five without the unlock, leave it showing.
    const Case cases[] = {
        {false, false, 0, false}, {true, false, 0, true},   {false, true, 5, true},
        {false, true, 4, false},  {false, false, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.taken) + std::to_string(c.car4ByVideo) +
                     std::to_string(c.colourSlots));
        // Wipes the plain store, which holds all three kinds of key used here, so that one case's
        // unlocks don't count in the next.
        prefs_->plain().deleteAll();
        if (c.taken) prefs_->plain().setInt("HasGotBigPackage", 1);
        if (c.car4ByVideo) prefs_->plain().setInt("UnlockedCar_4", 1);
        for (int slot = 0; slot < c.colourSlots; ++slot)
            prefs_->plain().setString("CarColor_4_" + std::to_string(slot),
                                      MenuController::palette()[std::size_t(slot)]);
        enter("MainMenu");
        EXPECT_EQ(!shown("Gift"), c.hidden);
    }
}

TEST_F(MenuControllerTest, SavedOwnershipIsMergedAndBadEntriesAreSkipped) {
    prefs_->plain().setString("UnlockedCars", "3,x,7,3");
    prefs_->obscured().setInt("CarAcikKapali2", 1);
    enter("MainMenu");
    // Car 3 comes from the plain list, where its repeat changes nothing, and car 2 from the
    // obscured store. Car 0 is owned though neither names it. Car 7 lies past the five slots, 0 to
    // 4.
    EXPECT_EQ(menu().carAcikKapali, (std::vector<int>{1, 0, 1, 1, 0}));
    // The merge also writes back: car 3 was saved in the plain list, and now has its own entry in
    // the obscured store.
    EXPECT_EQ(prefs_->obscured().getInt("CarAcikKapali3"), 1);
    auto errs = errors();
    ASSERT_FALSE(errs.empty());
    EXPECT_NE(std::find(errs.begin(), errs.end(),
                        "saved list UnlockedCars: \"x\" is not a whole number; skipped"),
              errs.end());
    EXPECT_NE(
        std::find(errs.begin(), errs.end(), "UnlockedCars: car 7 is not in the garage; skipped"),
        errs.end());
}

TEST_F(MenuControllerTest, ABadSavedPaintReadsBlackAndPaintsOnlyThatCarsOwnMaterial) {
    struct Bad {
        const char* name;
        std::function<void(PlainPreferenceStore&)> save;
        std::vector<std::string> errors;
    };
    const std::vector<Bad> bads = {
        {"two numbers", [](PlainPreferenceStore& p) { p.setString("CarColor_0", "12,200"); }, {}},
        // Not silently: the save holds a number where the paint's text belongs.
        {"a number",
         [](PlainPreferenceStore& p) { p.setInt("CarColor_0", 12); },
         {"saved colour CarColor_0 holds no colour text (a value of another type); read as no "
          "colour, black"}},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.name);
        bad.save(prefs_->plain());
        // Both cases log into the same place, so earlier lines are dropped before the entry under
        // test.
        log_.clear();
        enter("MainMenu");
        MeshRenderer* body = engine().findAnyByName("Body")->getComponent<MeshRenderer>();
        ASSERT_NE(body->currentMaterial(), nullptr);
        EXPECT_EQ(body->currentMaterial()->color(), Color::black());
        // Keeps just the lines naming this key, then compares the whole list: other errors don't
        // matter, but a missing, extra or reworded paint message fails.
        std::vector<std::string> aboutPaint;
        for (const std::string& line : errors())
            if (line.find("CarColor_0") != std::string::npos) aboutPaint.push_back(line);
        EXPECT_EQ(aboutPaint, bad.errors);
    }
}

}  // namespace
}  // namespace curbside::test
