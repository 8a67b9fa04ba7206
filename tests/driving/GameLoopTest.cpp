/*
 * Runs the game controller frame by frame and checks what its loop does in each mode: the start
 * countdown, the career and parking clocks, drift points and driving time. load() enters the same
 * scene for all modes, so only the mode string set beforehand changes the behaviour. The clock
 * tests then write the run flags themselves, which puts the game in the state after GO! without
 * playing the countdown. Time is counted at 60 frames a second, and no stores are attached by this
 * fixture.
 */
#include "behaviours/CarControl.h"
#include "core/Dondestory.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A driving scene's controller with its labels, panels, the persistent offer and the
/// player's car (no physics: the car's body velocity is what the test writes).
class GameLoopTest : public EngineFixture {
  protected:
    void load(const char* mode) {
        // Must come before enter(), because the controller copies the mode while the scene starts.
        MenuController::modeSec = mode;
        buildList({"Free"});
        write("sounds/Countdown.json", R"({"length": 3})");
        scene("Free", R"({"objects": [
          {"name": "Dondestory", "components": [{"type": "Dondestory", "isGetNOTimeInOverPanel": "Dondestory/Offer"}],
           "children": [{"name": "Offer", "active": false}]},
          {"name": "GameController", "components": [{"type": "AudioSource"}, {"type": "GameController",
             "reklamGosterText": "Ui/Top", "ucIkiBirGo": "Ui/Countdown", "geriSayim": "sounds/Countdown",
             "notimeBtn": "Ui/NoTime", "notimePanel": "Ui/NoTimePanel", "gameOverMenu": "Ui/GameOver",
             "driftScoreText": "Ui/Drift", "driftcar": "Car"}]},
          {"name": "Car", "tag": "Player", "components": [{"type": "Rigidbody"}, {"type": "CarControl", "player": true}]},
          {"name": "Ui", "children": [
            {"name": "Top", "components": [{"type": "Text"}]}, {"name": "Countdown", "active": false, "components": [{"type": "Text"}]},
            {"name": "Drift", "components": [{"type": "Text"}]},
            {"name": "NoTime", "active": false}, {"name": "NoTimePanel", "active": false}, {"name": "GameOver", "active": false}]}]})");
        enter("Free");
        game = GameController::instance.get();
        bridge = engine().find("Car")->getComponent<CarControl>();
    }
    Text& label(const char* name) { return *engine().findAnyByName(name)->getComponent<Text>(); }
    bool shown(const char* name) { return engine().findAnyByName(name)->activeSelf(); }

    GameController* game = nullptr;
    CarControl* bridge = nullptr;
};

TEST_F(GameLoopTest, TheCountdownReleasesTheCarAtGoAfterTwoPointFourSeconds) {
    load("Traffic");  // drives at once: the countdown runs here only when started by hand
    // Traffic has already released the car, so it is held again here to make the release at GO!
    // visible.
    bridge->oyunBaslar = false;
    game->startRoutine(game->GeriSayim());
    // No frame has run yet: starting the routine carries it as far as its first wait, which
    // already shows the label.
    EXPECT_TRUE(shown("Countdown"));
    std::vector<std::pair<int, std::string>> seen;  // frame (from the start) and text
    for (int f = 1; f <= 200; ++f) {
        frames(1);
        std::string text = shown("Countdown") ? label("Countdown").text : "(hidden)";
        // Keeps only changes, so the list ends up as one entry per text with the frame it first
        // appeared on.
        if (seen.empty() || seen.back().second != text) seen.emplace_back(f, text);
        // The last frame before GO!, which comes at frame 144, or 2.4 s times 60.
        if (f == 143) {
            EXPECT_FALSE(bridge->oyunBaslar) << "held until GO!";
        }
    }
    // The steps are 54, 42 and 42 frames apart, about 0.9, 0.7 and 0.7 s, and GO! stays for 45
    // more, about 0.75 s, before the label is hidden. A changed wait in the routine shifts all
    // entries after it.
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, std::string>>{
                  {1, ""}, {6, "3"}, {60, "2"}, {102, "1"}, {144, "GO!"}, {189, "(hidden)"}}));
    EXPECT_TRUE(bridge->oyunBaslar);
    EXPECT_EQ(label("Countdown").color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(engine().find("GameController")->getComponent<AudioSource>()->oneShotCount(), 1);
}

TEST_F(GameLoopTest, TheCareerClockCountsDownTurnsRedAndTimesOut) {
    load("Career");
    game->careerTime = 33;
    // Together with the two flags below, this stands for a run in progress with the car released.
    game->oyunAcik = true;
    game->oyunBiter = true;
    bridge->oyunBaslar = true;
    frames(60);
    EXPECT_EQ(label("Top").text, "32");
    EXPECT_TRUE(shown("NoTime"));
    EXPECT_EQ(label("Top").color, Color::white());
    // Another 28 s leaves about 4 s on the clock, which is inside the red range; at 32 s the label
    // was still white.
    frames(60 * 28);
    EXPECT_EQ(label("Top").color, Color::red());
    // Ends when the time-out clears the flag, so it relies on the clock running.
    while (game->oyunBiter)
        frames(1);
    EXPECT_LE(game->careerTime, 0.0f);
    // One frame is about 0.0167 s, so a time-out even one frame late would fall below this limit.
    EXPECT_GT(game->careerTime, -0.02f) << "on the first frame at or below zero";
    EXPECT_FALSE(label("Top").enabled());
    EXPECT_TRUE(shown("GameOver"));
    EXPECT_TRUE(shown("Offer"));
    EXPECT_NE(log_.find("停止录制"), Log::npos);
    // 186 frames are 3.1 s, the length of the wait after which the second message is logged.
    frames(186);
    EXPECT_NE(log_.find("dengdai3.1f"), Log::npos);
}

TEST_F(GameLoopTest, UnlimitedTimeStopsTheParkingClockWhereItStood) {
    load("Parking");
    game->parkKalanTimer = 4.3f;
    game->oyunAcik = true;
    game->oyunBiter = true;
    bridge->oyunBaslar = true;
    game->notime();
    // Ten seconds, more than twice what was left, so a clock still running would have ended the
    // run.
    frames(600);
    EXPECT_FLOAT_EQ(game->parkKalanTimer, 4.3f);
    EXPECT_EQ(label("Top").text, "无限时间");
    EXPECT_EQ(label("Top").color, Color::red());
    EXPECT_FALSE(shown("NoTime"));
    EXPECT_TRUE(game->oyunBiter);
    EXPECT_NE(log_.find("notime"), Log::npos);
}

TEST_F(GameLoopTest, DriftCountsFramesOfSlidingFasterThanThreeAndAHalf) {
    load("Drift");
    game->driftcar = Ref<GameObject>(engine().find("Car"));  // no car templates in this scene
    Rigidbody& body = *engine().find("Car")->getComponent<Rigidbody>();
    // Exactly 3.5 sideways earns nothing, as the limit itself does not count, and the 10 forwards
    // plays no part.
    body.velocity = {3.5f, 0, 10};  // the car faces +z, so x is sideways
    frames(60);
    EXPECT_EQ(game->driftPara, 0.0f);
    // The sign does not matter, only the amount. Each sliding frame earns one point, so 60 frames
    // give 60.
    body.velocity = {-3.6f, 0, 10};
    frames(60);
    EXPECT_EQ(game->driftPara, 60.0f);
    EXPECT_EQ(label("Drift").text, "60");
}

TEST_F(GameLoopTest, FreeCountsDrivingTimeButNotPausedTime) {
    load("Free");
    game->timePara = 0;  // the first frame already counted
    frames(600);
    // 600 frames make 10 s; the tolerance covers the rounding of that many small additions.
    EXPECT_NEAR(game->timePara, 10, 1e-3);
    // Frames still run at time scale zero, but they add no time, so the count must stay at 10.
    engine().setTimeScale(0);
    frames(600);
    EXPECT_NEAR(game->timePara, 10, 1e-3);
    game->notime();
    EXPECT_EQ(engine().timeScale(), 1.0f) << "in Free unlimited time only restores the time scale";
    EXPECT_EQ(label("Top").text, "");
}

TEST_F(GameLoopTest, NoModeChosenDrivesAsTraffic) {
    // An empty mode is replaced in the controller's own copy, which is what the check reads.
    load("");
    EXPECT_EQ(game->modeSec, "Traffic");
}

}  // namespace
}  // namespace curbside::test
