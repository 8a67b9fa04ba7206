/*
 * Checks how `GameController` sets up a run: where the player's car stands, which trial car is
 * placed beside the road, which parts of the scene are switched on, and how the clocks, ads,
 * controls and paint begin. The choices of the menu reach it through statics of `MenuController`,
 * the rest through the stores. A test therefore sets mode, level and saved values first, calls
 * `start`, and then reads the scene. Random draws are covered by repeating the start over a row of
 * fixed seeds, which gives the same draws on every run.
 */
#include <set>

#include "behaviours/CarControl.h"
#include "behaviours/carOpenvideoCollider.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/host/RecordingAdsService.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SqlitePreferences.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A JSON list of n times `item`, numbered 0.. when asked.
std::string list(const std::string& item, int n, bool numbered = false) {
    // With "Spawns/Spawn", 2 and `numbered` it gives ["Spawns/Spawn0", "Spawns/Spawn1"]; without
    // numbers the same path is repeated. The comma goes before each item but the first, so n = 0
    // gives a valid empty list.
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? ", \"" : "\"") + item + (numbered ? std::to_string(i) : "") + "\"";
    return "[" + out + "]";
}

/// A small driving scene: ten car templates of each kind, eight spawn points with their trial
/// places along x, three level layouts, traffic, the route guide, the controls and stores.
class GameSetupTest : public EngineFixture {
  protected:
    // Objects that a mode should hide, such as the countdown, the pause menu and the traffic
    // container, start active, and `TrafficAcilis` and the levels start inactive. A check then
    // sees what the setup did and not what the scene began with.
    void SetUp() override {
        attachStores();
        engine().setAds(&ads_);
        // Both templates carry the "Player" tag and `player: true`, so a trial car made from one
        // has to lose both, or there would be two player's cars.
        for (const char* kind : {"Car", "DriftCar"})
            write(std::string("templates/") + kind + ".json",
                  std::string(R"({"object": {"name": ")") + kind + R"(", "tag": "Player",
                  "components": [{"type": "VehicleController"}, {"type": "CarControl", "player": true}],
                  "children": [{"name": "Chassis", "children": [{"name": "Body", "components": [{"type": "MeshRenderer",
                  "material": "materials/Red"}]}]}]}})");
        write("materials/Red.json", R"({"colors": {"_BaseColor": [1, 0, 0, 1]}})");
        buildList({"Free", "MainMenu"});
        std::string points, places;
        // Spawn i and trial place i share x = 10 * i and differ by 20 in z. The x of a car thus
        // tells its index: a car at x = 30 stands on spawn 3.
        for (int i = 0; i < 8; ++i) {
            points += (i ? "," : "") + std::string(R"({"name": "Spawn)") + std::to_string(i) +
                      R"(", "position": [)" + std::to_string(10 * i) + ", 0, 0]}";
            places += (i ? "," : "") + std::string(R"({"name": "Trial)") + std::to_string(i) +
                      R"(", "position": [)" + std::to_string(10 * i) + ", 0, 20]}";
        }
        scene("Free", R"({"objects": [
          {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController",
             "cars": )" + list("templates/Car", 10) +
                          R"(, "driftCars": )" + list("templates/DriftCar", 10) + R"(,
             "arabaUretmeNoktasi": )" +
                          list("Spawns/Spawn", 8, true) + R"(, "openvideoCarArr": )" +
                          list("Places/Trial", 8, true) + R"(,
             "levelAc": ["Levels/Level0", "Levels/Level1", "Levels/Level2"], "trafficAcilis": "TrafficAcilis",
             "reklamGosterText": "Ui/Top", "ucIkiBirGo": "Ui/Countdown", "notimeBtn": "Ui/NoTime",
             "driftScoreText": "Ui/Drift", "pauseMenu": "Ui/Pause", "isCarLockPanel": "Ui/Luxury",
             "button": "Ui/Buttons", "tilt": "Ui/Tilt", "steer": "Ui/Wheel"}]},
          {"name": "Spawns", "children": [)" +
                          points + R"(]},
          {"name": "Places", "children": [)" +
                          places + R"(]},
          {"name": "Levels", "children": [
            {"name": "Level0", "active": false},
            {"name": "Level1", "active": false, "children": [{"name": "CareerBaslangic", "position": [1, 0, 100]},
               {"name": "CareerFinishNokta", "position": [1, 0, 200]}, {"name": "UretmeNoktasi", "position": [1, 0, 300]}]},
            {"name": "Level2", "active": false, "children": [{"name": "CareerBaslangic", "position": [2, 0, 100]},
               {"name": "CareerFinishNokta", "position": [2, 0, 200]}, {"name": "UretmeNoktasi", "position": [2, 0, 300]}]}]},
          {"name": "TrafficAcilis", "active": false}, {"name": "TrafficCarsContainer"},
          {"name": "YolGosterici"},
          {"name": "Ui", "children": [
            {"name": "Top", "active": false, "components": [{"type": "Text", "enabled": false}]},
            {"name": "Countdown", "components": [{"type": "Text"}]},
            {"name": "Drift", "components": [{"type": "Text", "enabled": false}]},
            {"name": "NoTime"}, {"name": "Pause"}, {"name": "Luxury", "active": false},
            {"name": "Buttons"}, {"name": "Tilt"}, {"name": "Wheel"}]}]})");
        // The garage the menu left behind, owning cars 0 and 2: its controller goes with the
        // first scene load and stays readable through its static.
        engine().createObject("Menu").addComponent<MenuController>().carAcikKapali = {
            1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    }

    // Mode and seed must be set before the scene is entered, because the setup runs while it
    // loads. Each call builds the scene again, so `game` is fetched anew and pointers from an
    // earlier start are stale.
    void start(const char* mode, std::uint64_t seed = 1) {
        MenuController::modeSec = mode;
        engine().random().reseed(seed);
        enter("Free");
        game = GameController::instance.get();
    }
    GameObject* player() { return engine().findWithTag("Player"); }
    bool shown(const char* name) { return engine().findAnyByName(name)->activeSelf(); }
    /// The spawn point the player's car stands on.
    int spawnIndex() { return static_cast<int>(player()->transform().position().x / 10); }

    // Keeps a list of the requests made to it, so a test can check which ads were loaded or shown,
    // and in which order.
    RecordingAdsService ads_;
    GameController* game = nullptr;
};

TEST_F(GameSetupTest, SpawnPointsByMode) {
    struct Case {
        const char* mode;
        int highest;
    };
    // Free draws from all eight points, Traffic and Drift from the first five.
    for (Case c : {Case{"Free", 7}, Case{"Traffic", 4}, Case{"Drift", 4}}) {
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            start(c.mode, seed);
            seen.insert(spawnIndex());
        }
        // Lowest, highest and number of different values together prove that each index in the
        // range came up. For Drift that is 0, 4 and five values, which leaves no gap.
        EXPECT_EQ(*seen.begin(), 0) << c.mode;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.mode;
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest + 1) << c.mode;
    }
}

TEST_F(GameSetupTest, TheTrialCarIsACarNotOwnedAtThePairedPlace) {
    std::set<int> drawn;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        // Odd seeds run Free and even ones Drift, so each mode gets forty draws.
        start(seed % 2 ? "Free" : "Drift", seed);
        GameObject* trial = game->openvideoCar.get();
        ASSERT_NE(trial, nullptr);
        drawn.insert(MenuController::openvideoCarNumber);
        EXPECT_EQ(trial->name(), "DriftCar");
        // The trial place has the same index as the spawn point: with the player on spawn 3 the
        // trial car stands at (30, 0, 20).
        EXPECT_EQ(trial->transform().position(), (Vec3{10.0f * spawnIndex(), 0, 20}));
        EXPECT_EQ(player()->getComponent<CarControl>()->player, true);
        EXPECT_NE(trial->tag(), "Player") << "the player's tag stays with the player's car";
        EXPECT_FALSE(trial->getComponent<CarControl>()->player);
        EXPECT_EQ(VehicleController::lastCreated.get(), player()->getComponent<VehicleController>())
            << "offers for the last car made reach the player's car";
        ASSERT_NE(trial->getComponent<carOpenvideoCollider>(), nullptr);
        const auto* volume = trial->getComponent<BoxCollider>();
        ASSERT_NE(volume, nullptr);
        // In Free the volume is a trigger, 2 high, that a car can drive into; in Drift it is a
        // solid collider of height 0.
        if (game->modeSec == "Free") {
            EXPECT_TRUE(volume->isTrigger);
            EXPECT_EQ(volume->size, (Vec3{5, 2, 8}));
        } else {
            EXPECT_FALSE(volume->isTrigger);
            EXPECT_EQ(volume->size, (Vec3{5, 0, 8}));
            EXPECT_EQ(game->driftcar.get(), player());
        }
    }
    // Cars 0 and 2 are owned, so the other eight of the ten must all turn up, and neither of those
    // two.
    EXPECT_EQ(drawn, (std::set<int>{1, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(GameSetupTest, TheTrialCarComesFromTheOwnedFlagsTheLastMenuHeldInMemory) {
    // A garage that saved nothing: its start-up owns car 0, then the player is given car 5,
    // both in memory only.
    scene("MainMenu", R"({"objects": [{"name": "MenuController", "components": [
      {"type": "MenuController", "carAcikKapali": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}]}]})");
    enter("MainMenu");
    MenuController* menu = MenuController::instance.get();
    ASSERT_NE(menu, nullptr);
    menu->carAcikKapali[5] = 1;
    // Rules out the store as a source: with nothing saved for either car, the draw can learn of
    // them only from the menu's list in memory. Asking for the kind tells a missing key from a
    // saved 0.
    ASSERT_EQ(prefs_->obscured().kindOf("CarAcikKapali0"), PrefKind::Missing);
    ASSERT_EQ(prefs_->obscured().kindOf("CarAcikKapali5"), PrefKind::Missing);

    std::set<int> drawn;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        // The first start unloads the menu scene; the later ones still have to find its flags
        // through the kept controller.
        start(seed % 2 ? "Free" : "Drift", seed);
        ASSERT_NE(game->openvideoCar.get(), nullptr);
        drawn.insert(MenuController::openvideoCarNumber);
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(MenuController::instance.liveOrKept(), menu) << "the menu's controller, kept";
    // `get` gives the controller of a live scene, here none, while `liveOrKept` falls back to the
    // last one.
    EXPECT_EQ(MenuController::instance.get(), nullptr);
    // Eighty starts have read the list and not changed it. Car 0 was set by the menu's own start,
    // car 5 by this test.
    EXPECT_EQ(menu->carAcikKapali, (std::vector<int>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));

    // Back in the menu, its new controller is the one published; the last driving scene's
    // controller is kept with the values of its run.
    enter("MainMenu");
    EXPECT_NE(MenuController::instance.get(), nullptr);
    EXPECT_EQ(GameController::instance.liveOrKept(), game);
    EXPECT_EQ(GameController::instance.get(), nullptr);
    // The last seed was 80, an even one, so the last run was a Drift run.
    EXPECT_EQ(game->modeSec, "Drift");
}

TEST_F(GameSetupTest, EveryCarOwnedPlacesNoTrialCarAndSetsUpTheRest) {
    // The list has to be filled before `start`, since the draw happens during the load.
    MenuController::instance.liveOrKept()->carAcikKapali.assign(10, 1);
    prefs_->obscured().setInt("OynamaSekli", 1);
    start("Free");
    EXPECT_EQ(game->openvideoCar.get(), nullptr);
    // The player's car is named "Car" in Free, so an object named "DriftCar" could only be a trial
    // car.
    EXPECT_EQ(engine().findAnyByName("DriftCar"), nullptr);
    ASSERT_NE(player(), nullptr);
    EXPECT_FALSE(shown("TrafficAcilis"));
    EXPECT_FALSE(shown("TrafficCarsContainer"));
    EXPECT_FALSE(shown("YolGosterici"));
    EXPECT_TRUE(shown("Tilt"));
    EXPECT_FALSE(shown("Buttons"));
    // Free has no countdown to wait for, so the car may drive as soon as the scene is up.
    EXPECT_TRUE(player()->getComponent<CarControl>()->oyunBaslar);
    EXPECT_EQ(player()->getComponent<CarControl>()->oynamaSekli, 1);
    EXPECT_TRUE(game->oyunAcik);
}

TEST_F(GameSetupTest, NoModeDrivesAsTrafficWithTheAdCycle) {
    start("");
    EXPECT_EQ(game->modeSec, "Traffic");
    EXPECT_EQ(MenuController::modeSec, "") << "only the controller's copy changes";
    EXPECT_TRUE(shown("TrafficAcilis"));
    EXPECT_TRUE(shown("TrafficCarsContainer"));
    EXPECT_FALSE(shown("YolGosterici"));
    EXPECT_TRUE(shown("Top"));
    EXPECT_FALSE(shown("Pause"));
    EXPECT_FALSE(shown("Countdown"));
    EXPECT_TRUE(player()->getComponent<CarControl>()->oyunBaslar);
    EXPECT_FALSE(game->oyunBiter);
    EXPECT_EQ(game->openvideoCar.get(), nullptr);
    // The first interstitial is requested during the setup, long before it is due.
    EXPECT_EQ(ads_.requests(), (std::vector<std::string>{"load"}));
    // Past the cycle's 93 s of driving the interstitial is owed, but nothing comes up over the
    // drive, nor is it announced; the pause shows it, once.
    Text& top = *engine().find("Top")->getComponent<Text>();
    game->PauseMenu();
    game->ResumeMenu();
    EXPECT_EQ(ads_.shownCount(), 0) << "a pause before the cycle's time shows nothing";
    // At 60 frames a second this is 103 s, 10 s more than the cycle needs.
    frames(93 * 60 + 600);
    EXPECT_EQ(top.text, "");
    EXPECT_EQ(ads_.shownCount(), 0);
    game->PauseMenu();
    EXPECT_EQ(ads_.shownCount(), 1);
    // These frames pass while the game is paused and don't count as driving. With the 175 frames
    // below they would make 235, more than the 180 of the next load, yet no load has come by then.
    frames(60);
    game->ResumeMenu();
    game->PauseMenu();
    game->ResumeMenu();
    EXPECT_EQ(ads_.shownCount(), 1) << "one owed, one shown";
    // 3 s of driving after the break the next cycle loads the next interstitial.
    frames(3 * 60 - 5);
    EXPECT_EQ(ads_.requests().size(), 2u);
    frames(10);
    EXPECT_EQ(ads_.requests(), (std::vector<std::string>{"load", "show", "load"}));
}

TEST_F(GameSetupTest, CareerSwitchesOnTheLevelAndStartsAtItsStart) {
    // Level 2 uses the markers under "Level2", whose x is 2. The x of the car and of the target
    // thus shows which level's markers were taken.
    MenuController::careerLevel = 2;
    start("Career");
    EXPECT_TRUE(shown("Level2"));
    EXPECT_FALSE(shown("Level1"));
    EXPECT_EQ(player()->transform().position(), (Vec3{2, 0, 100}));
    ASSERT_NE(game->careerHedef.get(), nullptr);
    EXPECT_EQ(game->careerHedef->transform().position(), (Vec3{2, 0, 200}));
    EXPECT_EQ(game->careerTime, 33.0f);
    EXPECT_TRUE(shown("TrafficAcilis"));
    EXPECT_TRUE(shown("YolGosterici"));
    EXPECT_TRUE(engine().find("Top")->getComponent<Text>()->enabled());
    // `oyunBiter` is on although the car is still held; Free and Traffic style runs don't need it,
    // timed runs do.
    EXPECT_TRUE(game->oyunBiter);
    EXPECT_FALSE(player()->getComponent<CarControl>()->oyunBaslar) << "held until GO!";
    EXPECT_TRUE(shown("Countdown"));
    // The ad cycle of Traffic doesn't start in Career.
    EXPECT_TRUE(ads_.requests().empty());
}

TEST_F(GameSetupTest, CareerTimeByLevel) {
    // The levels sit on both sides of each step: 12 and 13, then 24 and 25. Level 25 gives 30, the
    // same figure that is passed in as the second argument.
    for (auto [level, seconds] :
         std::vector<std::pair<int, float>>{{1, 33}, {12, 33}, {13, 26}, {24, 26}, {25, 30}})
        EXPECT_EQ(GameController::careerTimeFor(level, 30), seconds) << "level " << level;
}

TEST_F(GameSetupTest, ParkingStartsWithTwentySecondsAndClearedCheckpoints) {
    // The flags are static and outlive the scene, so without a reset a new run would begin with
    // three checkpoints already counted.
    GameController::hepsineGirdi = {1, 1, 1, 0};  // the car stood in three of them last run
    MenuController::parkingLevel = 1;
    start("Parking");
    EXPECT_EQ(GameController::hepsineGirdi, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(game->parkKalanTimer, 20.0f);
    // Parking starts at the level's "UretmeNoktasi" (z = 300), not at "CareerBaslangic" (z = 100),
    // though the level has both.
    EXPECT_EQ(player()->transform().position(), (Vec3{1, 0, 300}));
    EXPECT_TRUE(shown("Level1"));
    EXPECT_FALSE(shown("YolGosterici"));
    EXPECT_FALSE(shown("TrafficAcilis")) << "untouched";
    EXPECT_TRUE(game->oyunBiter);
}

TEST_F(GameSetupTest, AnUnknownControlTypeChangesNoGroupButReachesTheCar) {
    // Type 3 matches none of the three groups. All of them are active in the scene, so they all
    // stay visible.
    prefs_->obscured().setInt("OynamaSekli", 3);
    start("Traffic");
    EXPECT_TRUE(shown("Buttons"));
    EXPECT_TRUE(shown("Tilt"));
    EXPECT_TRUE(shown("Wheel"));
    EXPECT_EQ(player()->getComponent<CarControl>()->oynamaSekli, 3);
}

TEST_F(GameSetupTest, TheCarKeepsItsModelsPaintUntilThePlayerPaintsIt) {
    // Walks from the car through "Chassis" to "Body". The lookup runs on each call, because every
    // `start` makes a new car.
    auto bodyColor = [&] {
        return player()->child(0)->child(0)->getComponent<MeshRenderer>()->material().color();
    };
    start("Free");
    EXPECT_EQ(bodyColor(), (Color{1, 0, 0, 1})) << "never painted: not black";
    // The key ends in the car's number, here 0, and the value is in the plain store. Its channels
    // run from 0 to 255, so 255 becomes 1.0.
    engine().plainPrefs()->setString("CarColor_0", "0,255,0");
    start("Free");
    EXPECT_EQ(bodyColor(), (Color{0, 1, 0, 1}));
    // Two channels instead of three can't be read as a colour. The result is black, neither the
    // model's red nor the green saved before.
    engine().plainPrefs()->setString("CarColor_0", "12,200");
    start("Free");
    EXPECT_EQ(bodyColor(), Color::black()) << "a bad saved colour still reads as black";
}

}  // namespace
}  // namespace curbside::test
