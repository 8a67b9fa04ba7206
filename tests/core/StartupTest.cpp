/*
 * Covers what must hold when the app starts: which scene it ends up in, that persistent objects
 * stay single across scene changes, and what an untouched store returns. The scene tests build
 * small scenes from JSON, enter them and run frames by hand, because the effects checked are
 * looked at after a frame has run. The last test needs no engine and opens a store in a new
 * temporary folder.
 */
#include "app/GameClasses.h"
#include "core/Dondestory.h"
#include "platform/storage/SqlitePreferences.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class StartupTest : public EngineFixture {};

TEST_F(StartupTest, AnAppStartingInAnotherSceneIsSentToHealthRightAfterItLoads) {
    buildList({"Other", "health"});
    scene("Other", R"({"objects": [{"name": "Elsewhere"}]})");
    scene("health", R"({"objects": [{"name": "Advisory"}]})");
    // Installed before the first scene is entered, so that the hook sees it load.
    installGameHooks(engine());
    enter("Other");
    EXPECT_EQ(engine().activeSceneName(), "Other");
    // enter() alone leaves the app in "Other"; the switch to "health" is complete one frame later.
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "health");
    // Starting in "health" itself changes nothing.
    engine_ = std::make_unique<Engine>(registry_, *content_, log_);
    // The hooks went in on the previous engine, so the new one needs its own.
    installGameHooks(engine());
    enter("health");
    frames(2);
    EXPECT_EQ(engine().activeSceneName(), "health");
    EXPECT_EQ(engine().frameCount(), 3u);
}

TEST_F(StartupTest, ASecondPersistentOfferObjectRemovesItselfAndTheFirstStays) {
    buildList({"A", "B"});
    const char* scene = R"({"objects": [{"name": "Dondestory",
        "components": [{"type": "Dondestory", "isGetNOTimeInOverPanel": "Dondestory/Panel"}],
        "children": [{"name": "Panel", "active": false}]},
        {"name": "Dontsetroy", "components": [{"type": "Dontsetroy"}]}]})";
    // Both scenes hold the same objects, so entering B makes a second copy of each beside the ones
    // kept from A. The this-> is needed because the local string hides the fixture's scene().
    this->scene("A", scene);
    this->scene("B", scene);
    enter("A");
    Dondestory* first = Dondestory::Instance.get();
    // Remembered to show later that the surviving object still points to its own panel, not to the
    // second copy's.
    GameObject* firstPanel = first->isGetNOTimeInOverPanel.get();
    Dontsetroy* firstControl = Dontsetroy::control.get();
    enter("B");
    // Gives the second copies a frame to be removed before the objects are counted.
    frames(1);
    EXPECT_EQ(Dondestory::Instance.get(), first);
    EXPECT_EQ(first->isGetNOTimeInOverPanel.get(), firstPanel);
    EXPECT_EQ(Dontsetroy::control.get(), firstControl);
    int offers = 0, controls = 0;
    for (auto& o : engine().objects()) {
        offers += o->name() == "Dondestory";
        controls += o->name() == "Dontsetroy";
    }
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(controls, 1);
}

TEST(SavedDefaults, AFirstLaunchReadsEveryKeyAsItsDefault) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "curbside-defaults-XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    Log log;
    log.setEcho(false);
    {
        // Lives in an inner block so that the store is closed before its folder is deleted.
        SqlitePreferences prefs(dir, log, std::string(SqlitePreferences::kDefaultObscuringKey));
        for (const char* key : {"lang", "UnlockedCars", "CarColor_3", "CarColor_3_0",
                                "OpenvideoParkingList", "OpenvideoCareerList"}) {
            EXPECT_EQ(prefs.plain().getString(key, ""), "") << key;
            // Asked after the read, so it also shows that reading with a fallback does not store
            // the fallback.
            EXPECT_FALSE(prefs.plain().hasKey(key)) << key;
        }
        for (const char* key :
             {"ReklamSayisiMenu", "HasGotBigPackage", "UnlockedCar_4", "NolockOnceCar",
              "LockFreeModelPanelHidden", "LockDriftModePanelHidden"})
            EXPECT_EQ(prefs.plain().getInt(key, 0), 0) << key;
        // The obscured getters are called without a fallback, so these checks cover their built-in
        // default of zero.
        EXPECT_EQ(prefs.obscured().getFloat("ToplamPara"), 0.0f);
        for (const char* key :
             {"CarAcikKapali1", "ParkingAc", "CareerAc", "ParkingYildiz1", "CareerYildiz24",
              "OynamaSekli", "Ses", "Effect", "Abs", "Asr", "RatingMenu"})
            EXPECT_EQ(prefs.obscured().getInt(key), 0) << key;
    }
    EXPECT_TRUE(log.lines().size() <= 1) << "only the store's opening line";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace curbside::test
