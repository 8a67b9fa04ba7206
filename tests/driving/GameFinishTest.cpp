/*
 * Drives the end of a run without physics: the tests write the clock or the checkpoint flags
 * straight into the game controller, then read back panels, stars, labels and the saved balance.
 * start() sets the static mode and level before it enters the scene, because the controller picks
 * them up while starting, and then marks the run as live. parkWith() freezes the clock and holds
 * the four flags until the finish has come. The stores outlive a scene load, so loops that start
 * several runs write the balance or open level again on each pass. Frame counts assume 60 frames a
 * second.
 */
#include "behaviours/CarControl.h"
#include "core/Dondestory.h"
#include "driving/Career.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/physics/Collider.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/vehicle/CarCamera.h"
#include "services/Constant.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A driving scene's finish panels, lights, stars and labels with the player's car (no
/// physics: the checkpoint flags are what the test writes) and the saved stores.
class GameFinishTest : public EngineFixture {
  protected:
    void SetUp() override {
        attachStores();
        buildList({"MainMenu", "Parking"});
        scene("MainMenu", R"({"objects": []})");
        // Both finish panels start inactive with their labels and next buttons below them, and the
        // three stars are told apart by their Image being enabled, not by object activity.
        scene("Parking", R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "CarCamera"}]},
          {"name": "Dondestory", "components": [{"type": "Dondestory", "isGetNOTimeInOverPanel": "Dondestory/Offer"}],
           "children": [{"name": "Offer", "active": false}]},
          {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController",
             "reklamGosterText": "Ui/Top", "parkFinishMenu": "Ui/ParkFinish", "careerMenu": "Ui/CareerFinish",
             "parkKalanZaman": "Ui/ParkFinish/Time", "parkKazanilanPara": "Ui/ParkFinish/Coins",
             "careerTimeKalan": "Ui/CareerFinish/Time", "careerKazanilanPara": "Ui/CareerFinish/Coins",
             "yildiz": ["Ui/Star1", "Ui/Star2", "Ui/Star3"], "parkingYesil": ["Ui/Green1", "Ui/Green2", "Ui/Green3"],
             "gameOverMenu": "Ui/GameOver", "carpiMoneyButton": "Ui/Carpi", "freeMoneyButton": "Ui/FreeMoney",
             "coinx2Btn": ["Ui/X2a", "Ui/X2b"]}]},
          {"name": "Car", "tag": "Player", "components": [{"type": "CarControl", "player": true}]},
          {"name": "Ui", "children": [
            {"name": "Top", "components": [{"type": "Text"}]},
            {"name": "ParkFinish", "active": false, "children": [{"name": "Time", "components": [{"type": "Text"}]},
               {"name": "Coins", "components": [{"type": "Text"}]}, {"name": "ParkingNext"}]},
            {"name": "CareerFinish", "active": false, "children": [{"name": "Time", "components": [{"type": "Text"}]},
               {"name": "Coins", "components": [{"type": "Text"}]}, {"name": "CareerNext"}]},
            {"name": "Star1", "components": [{"type": "Image"}]}, {"name": "Star2", "components": [{"type": "Image"}]},
            {"name": "Star3", "components": [{"type": "Image"}]},
            {"name": "Green1", "active": false}, {"name": "Green2", "active": false}, {"name": "Green3", "active": false},
            {"name": "GameOver", "active": false}, {"name": "Carpi"}, {"name": "FreeMoney"}, {"name": "X2a"}, {"name": "X2b"}]}]})");
    }

    /// Enters a mode with its run live and the car released.
    void start(const char* mode, int level = 1) {
        // Both levels get the same number, so one call serves either timed mode.
        MenuController::modeSec = mode;
        MenuController::parkingLevel = MenuController::careerLevel = level;
        enter("Parking");
        game = GameController::instance.get();
        // Releases the car by hand, which spares the tests the countdown that would otherwise hold
        // it in a timed mode.
        engine().find("Car")->getComponent<CarControl>()->oyunBaslar = true;
        // True while a timed run is going on; a finish or a time-out sets it to false, and after
        // that neither can pay.
        game->oyunBiter = true;
    }
    /// Parks with `left` seconds on the clock (kept there by unlimited time) until the finish.
    void parkWith(float left) {
        // With the clock stopped, the 130 frames below cost nothing, so the pay is worked out from
        // exactly `left`. 130 frames is a little more than the two seconds the flags must stay
        // set.
        game->parkKalanTimer = left;
        game->isnotime_parking = true;
        GameController::hepsineGirdi = {1, 1, 1, 1};
        frames(130);
    }
    // Looks at the whole parent chain, so an object below a closed panel counts as hidden even
    // when its own flag is on. The name must exist in the scene, as the result is used unchecked.
    bool shown(const char* path) {
        GameObject* o = engine().findAnyByName(path);
        return o->activeInHierarchy();
    }
    int starsShown() {
        int n = 0;
        for (const auto& star : game->yildiz)
            n += star.get()->enabled() ? 1 : 0;
        return n;
    }
    std::string text(const Ref<Text>& label) { return label.get()->text; }
    ObscuredPreferenceStore& saved() { return prefs_->obscured(); }

    // Taken anew by each start(), since entering the scene builds another controller.
    GameController* game = nullptr;
};

TEST_F(GameFinishTest, ParkingLightsComeOnSecondBySecondAndABreakStartsAgain) {
    start("Parking");
    GameController::hepsineGirdi = {1, 1, 1, 1};
    // The first light needs no waiting: one frame with all four flags set is enough.
    frames(1);
    EXPECT_TRUE(shown("Green1"));
    EXPECT_FALSE(shown("Green2"));
    frames(60);
    EXPECT_TRUE(shown("Green2"));
    EXPECT_FALSE(shown("Green3"));
    // A single cleared flag puts the timer back to zero and all three lights out, so the two
    // seconds must be unbroken.
    GameController::hepsineGirdi[2] = 0;  // one checkpoint left for a moment
    frames(1);
    EXPECT_EQ(game->parkGirdiTimer, 0.0f);
    EXPECT_FALSE(shown("Green1") || shown("Green2") || shown("Green3"));
    GameController::hepsineGirdi[2] = 1;
    frames(120);
    EXPECT_FALSE(shown("ParkFinish")) << "2 s not passed since the break";
    // The third light and the finish panel belong to the same moment, when the timer passes two
    // seconds: still closed after 120 frames, open by 122.
    frames(2);
    EXPECT_TRUE(shown("Green3"));
    EXPECT_TRUE(shown("ParkFinish"));
    EXPECT_FALSE(game->oyunBiter);
    EXPECT_FALSE(engine().findWithTag("MainCamera")->getComponent<CarCamera>()->enabled());
}

TEST_F(GameFinishTest, ParkingPaysFiveHundredASecondWithStarsByTimeLeft) {
    struct Case {
        float left;
        int stars;
        const char* coins;
    };
    // Each row sits on or just below a limit: 5 s gives three stars and 4.99 s two, 3 s still
    // gives two, 1.5 s gives one and 1.49 s none. Coins are seconds times 500, so 4.99 s pays
    // 2495, while the time label drops the fraction and shows 4. The rows run downwards so that a
    // lower star count has to overwrite a higher one.
    for (const Case& c : {Case{5.0f, 3, "2500"}, Case{4.99f, 2, "2495"}, Case{3.0f, 2, "1500"},
                          Case{1.5f, 1, "750"}, Case{1.49f, 0, "745"}}) {
        // Back to 100 on each pass, otherwise the pay of earlier rows would add up in the store.
        saved().setFloat("ToplamPara", 100);
        start("Parking", 7);
        parkWith(c.left);
        EXPECT_EQ(starsShown(), c.stars) << c.left;
        EXPECT_EQ(game->parkingYildizSayisi[7], c.stars);
        EXPECT_EQ(saved().getInt("ParkingYildiz7"), c.stars)
            << "the latest count, also a lower one";
        EXPECT_EQ(text(game->parkKazanilanPara), c.coins);
        EXPECT_EQ(text(game->parkKalanZaman), std::to_string(static_cast<int>(c.left)));
        EXPECT_FLOAT_EQ(saved().getFloat("ToplamPara"), 100 + c.left * 500);
    }
}

TEST_F(GameFinishTest, AFinishOpensTheNextLevelOnlyFromTheHighestOpenOne) {
    struct Case {
        const char* mode;
        const char* key;
        int level, open, after;
        bool nextShown;
    };
    // Finishing level 7 with 7 open saves 8, while finishing 3 with 8 open leaves 8 alone. Level
    // 24 still raises the saved number to 25, but its next button is hidden.
    for (const Case& c :
         {Case{"Parking", "ParkingAc", 7, 7, 8, true}, Case{"Parking", "ParkingAc", 3, 8, 8, true},
          Case{"Parking", "ParkingAc", 24, 24, 25, false},
          Case{"Career", "CareerAc", 5, 5, 6, true}, Case{"Career", "CareerAc", 2, 6, 6, true},
          Case{"Career", "CareerAc", 24, 24, 25, false}}) {
        saved().setInt(c.key, c.open);
        start(c.mode, c.level);
        if (std::string(c.mode) == "Parking") {
            // Parking reaches its finish through the frame loop, whereas the career finish below
            // is called directly.
            parkWith(6);
        } else {
            game->careerTime = 6;
            game->CareerBitis();
        }
        EXPECT_EQ(saved().getInt(c.key), c.after) << c.mode << " " << c.level;
        const char* next = std::string(c.mode) == "Parking" ? "ParkingNext" : "CareerNext";
        EXPECT_EQ(engine().findAnyByName(next)->activeSelf(), c.nextShown) << c.mode << c.level;
    }
}

TEST_F(GameFinishTest, CareerFinishThroughTheTriggerPaysAndStops) {
    start("Career", 3);
    game->careerTime = 10.5f;
    GameObject& finish = engine().createObject("Finish");
    auto& trigger = finish.addComponent<Career>();
    // The collider sits on the object tagged Player; the trigger is then called by hand, as no
    // physics runs to report the contact.
    auto& bodyCollider = engine().find("Car")->addComponent<BoxCollider>();
    trigger.onTriggerEnter(bodyCollider);
    EXPECT_TRUE(shown("CareerFinish"));
    EXPECT_EQ(text(game->careerTimeKalan), "10");
    // The label shows 10 whole seconds, but the pay uses the fraction too: 10.5 times 500 is 5250.
    // Nothing was saved before, so this is also the balance.
    EXPECT_EQ(text(game->careerKazanilanPara), "5250");
    EXPECT_FLOAT_EQ(saved().getFloat("ToplamPara"), 5250);
    EXPECT_EQ(saved().getInt("CareerYildiz3"), 3);
    EXPECT_FALSE(game->reklamGosterText.get()->enabled());
    EXPECT_NE(log_.find("胜利"), Log::npos);
    // Emptied so that the search below sees only the second entry, which must neither log a win
    // nor pay again.
    log_.clear();
    trigger.onTriggerEnter(bodyCollider);  // the run is over: nothing more
    EXPECT_EQ(log_.find("胜利"), Log::npos);
    EXPECT_FLOAT_EQ(saved().getFloat("ToplamPara"), 5250);
}

TEST_F(GameFinishTest, TheMultiplierByMode) {
    struct Case {
        const char* mode;
        float balance, after;
        const char* hidden;
    };
    // In these rows Parking, Free and Traffic double the balance. Career adds its remaining time
    // once more, 6.5 times 500, so 1000 becomes 4250. Drift adds 100 points at two coins each, so
    // 300 becomes 500.
    for (const Case& c :
         {Case{"Parking", 12000, 24000, "Carpi"}, Case{"Career", 1000, 4250, "Carpi"},
          Case{"Free", 300, 600, "FreeMoney"}, Case{"Traffic", 300, 600, "FreeMoney"},
          Case{"Drift", 300, 500, "FreeMoney"}}) {
        saved().setFloat("ToplamPara", c.balance);
        start(c.mode);
        // Both amounts are set in all modes, so a mode that used the other one's amount would miss
        // its expected balance.
        game->careerTime = 6.5f;
        game->eklenenDriftPara = 100;
        // Stopped first, so that the check for 1 at the end shows the call itself set time running
        // again.
        engine().setTimeScale(0);
        game->CarpiMoney();
        EXPECT_FLOAT_EQ(saved().getFloat("ToplamPara"), c.after) << c.mode;
        EXPECT_FALSE(shown(c.hidden)) << c.mode;
        EXPECT_FALSE(shown("X2a") || shown("X2b")) << c.mode;
        EXPECT_EQ(engine().timeScale(), 1.0f);
    }
    EXPECT_EQ(text(game->parkKazanilanPara), "") << "only Parking writes its coin label";
}

TEST_F(GameFinishTest, AParkingGameOverShowsBothPanelsAndPaysNothing) {
    saved().setFloat("ToplamPara", 50);
    start("Parking");
    // Less than one frame's worth of time, so the clock runs out within the two frames.
    game->parkKalanTimer = 0.01f;
    frames(2);
    EXPECT_TRUE(shown("GameOver"));
    EXPECT_TRUE(shown("Offer"));
    EXPECT_FALSE(game->oyunBiter);
    EXPECT_FALSE(shown("ParkFinish"));
    GameController::hepsineGirdi = {1, 1, 1, 1};  // parked after the time-out
    // Three seconds, well past the two that would finish a live run.
    frames(180);
    EXPECT_FALSE(shown("ParkFinish"));
    EXPECT_FLOAT_EQ(saved().getFloat("ToplamPara"), 50);
    // Missing is stronger than zero here: a finish without stars does save a 0, a time-out saves
    // no count.
    EXPECT_EQ(saved().kindOf("ParkingYildiz1"), PrefKind::Missing);
}

}  // namespace
}  // namespace curbside::test
