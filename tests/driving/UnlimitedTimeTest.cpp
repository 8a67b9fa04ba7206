#include <string>

#include "core/Dondestory.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// The ways a run gets unlimited time: the no-time button's video (`notime`), the offer on the
/// game-over panel (the persistent `Dondestory`, 2 s after the reload it causes) and the
/// Parking switches `EnableNoTime` / `WaitAndEnableNoTime`. The clocks stand still here
/// (`oyunBiter` off), so what the test sees is what the switch itself did.
class UnlimitedTimeTest : public EngineFixture {
  protected:
    void load(const std::string& mode) {
        MenuController::modeSec = mode;
        buildList({"Free"});
        scene("Free", R"({"objects": [
          {"name": "Dondestory", "components": [{"type": "Dondestory", "isGetNOTimeInOverPanel": "Dondestory/Offer"}],
           "children": [{"name": "Offer", "active": false}]},
          {"name": "GameController", "components": [{"type": "GameController",
             "reklamGosterText": "Ui/Top", "notimeBtn": "Ui/NoTime"}]},
          {"name": "Ui", "children": [{"name": "Top", "components": [{"type": "Text"}]}, {"name": "NoTime"}]}]})");
        enter("Free");
        game = GameController::instance.get();
        ASSERT_NE(game, nullptr);
        game->oyunBiter = false;
        top().text = "12";
        engine().findAnyByName("NoTime")->setActive(true);
        log_.clear();
    }
    Text& top() { return *engine().findAnyByName("Top")->getComponent<Text>(); }
    bool buttonShown() { return engine().findAnyByName("NoTime")->activeSelf(); }
    bool logged(const char* line) { return log_.find(line) != Log::npos; }

    GameController* game = nullptr;
};

struct Outcome {
    bool career, parking;  ///< the flags of the two timed modes
    bool switched;         ///< the top label reads 无限时间 and the no-time button is gone
};

void expectOutcome(const GameController& game, const std::string& label, bool buttonShown,
                   const Outcome& want, const std::string& what) {
    EXPECT_EQ(game.isNoTime_Career, want.career) << what;
    EXPECT_EQ(game.isnotime_parking, want.parking) << what;
    EXPECT_EQ(label, want.switched ? "无限时间" : "12") << what;
    EXPECT_EQ(buttonShown, !want.switched) << what;
}

TEST_F(UnlimitedTimeTest, TheNoTimeVideoGrantsTheTimedModesAndAlwaysUnpauses) {
    struct Case {
        const char* mode;
        Outcome want;
        bool loggedNotime;
    };
    for (const Case& c :
         {Case{"Career", {true, false, true}, false}, Case{"Parking", {false, true, true}, true},
          Case{"Free", {false, false, false}, false}, Case{"Drift", {false, false, false}, false},
          Case{"", {false, false, false}, false}}) {  // drives as Traffic
        load(c.mode);
        engine().setTimeScale(0);  // the confirm panel paused the game
        game->notime();
        expectOutcome(*game, top().text, buttonShown(), c.want, c.mode);
        EXPECT_EQ(engine().timeScale(), 1.0f) << c.mode;
        EXPECT_EQ(logged("notime"), c.loggedNotime) << c.mode;
    }
}

TEST_F(UnlimitedTimeTest, TheGameOverOfferSwitchesTwoSecondsLaterByTheMenuMode) {
    struct Case {
        const char* menuMode;
        Outcome want;
    };
    // The offer reads the mode the menu handed over, and switches the label and button off
    // whatever the mode.
    for (const Case& c : {Case{"Career", {true, false, true}}, Case{"Parking", {false, true, true}},
                          Case{"Free", {false, false, true}}}) {
        load(c.menuMode);
        Dondestory* offer = Dondestory::Instance.get();
        ASSERT_NE(offer, nullptr);
        offer->startRoutine(offer->WaitAndEnableNoTime());
        frames(110);
        expectOutcome(*game, top().text, buttonShown(), {false, false, false},
                      std::string(c.menuMode) + " before 2 s");
        frames(20);
        expectOutcome(*game, top().text, buttonShown(), c.want, c.menuMode);
    }
}

TEST_F(UnlimitedTimeTest, TheParkingSwitchesGrantParkingTimeInAnyMode) {
    for (const char* mode : {"Parking", "Career"}) {
        load(mode);
        engine().setTimeScale(0.5f);
        game->EnableNoTime();
        expectOutcome(*game, top().text, buttonShown(), {false, true, true}, mode);
        EXPECT_TRUE(logged("3秒已过，已启用无限时间")) << mode;
        EXPECT_EQ(engine().timeScale(), 0.5f) << mode << ": the time scale is left alone";
    }
}

TEST_F(UnlimitedTimeTest, TheDelayedParkingSwitchWaitsThreeSecondsOfGameTime) {
    load("Career");
    game->startRoutine(game->WaitAndEnableNoTime());
    EXPECT_TRUE(logged("等待3秒"));
    frames(170);
    expectOutcome(*game, top().text, buttonShown(), {false, false, false}, "before 3 s");
    frames(20);
    expectOutcome(*game, top().text, buttonShown(), {false, true, true}, "after 3 s");
}

}  // namespace
}  // namespace curbside::test
