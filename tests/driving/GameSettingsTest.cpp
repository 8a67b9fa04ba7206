/*
 * Drives the settings and pause menu of a running scene through the `GameController` methods that
 * its buttons stand for. Each call is followed from the controller to the places it should reach:
 * the saved value in the obscured store, the image or group on screen, and the car, camera or
 * engine it acts on. The switches save 0 for on and 1 for off, so a store with nothing saved
 * starts with them on. The fixture enters the scene once per test, and `game` and `car` point into
 * that scene, so they are good only until another one loads.
 */
#include "behaviours/CarControl.h"
#include "driving/GameController.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/vehicle/CarCamera.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A driving scene's settings area, pause menu, camera and the player's car, with stores.
class GameSettingsTest : public EngineFixture {
  protected:
    // The stores are attached before the scene is entered, so that the controller finds them when
    // it starts. Each path in the controller's JSON names an object further down in the same
    // scene, so renaming an object means changing its path too.
    void SetUp() override {
        attachStores();
        buildList({"Free", "MainMenu"});
        scene("MainMenu", R"({"objects": []})");
        scene("Free", R"({"objects": [
          {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController",
             "gameSound": "Sound", "musicChechImage": "Ui/Music", "effectChechImage": "Ui/Effect",
             "absAcikKapali": "Ui/Abs", "asrAcikKapali": "Ui/Asr", "pauseMenu": "Ui/Pause",
             "button": "Ui/Buttons", "tilt": "Ui/Tilt", "steer": "Ui/Wheel", "direksiyon": "Ui/Wheel/Picture",
             "buttonImage": "Ui/ButtonsChoice", "tiltImage": "Ui/TiltChoice", "steerImage": "Ui/WheelChoice",
             "selectColor": [0, 1, 0, 1], "nonSelectColor": [0.5, 0.5, 0.5, 1], "repairPanel": "Ui/Repair"}]},
          {"name": "Sound", "components": [{"type": "AudioSource"}]},
          {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "CameraManager"}]},
          {"name": "Car", "tag": "Player", "components": [{"type": "Rigidbody"}, {"type": "VehicleController"},
             {"type": "CarControl", "player": true}]},
          {"name": "Ui", "children": [
            {"name": "Music", "components": [{"type": "Image"}]}, {"name": "Effect", "components": [{"type": "Image"}]},
            {"name": "Abs", "components": [{"type": "Image"}]}, {"name": "Asr", "components": [{"type": "Image"}]},
            {"name": "Pause", "active": false}, {"name": "Repair", "active": false},
            {"name": "Buttons"}, {"name": "Tilt"}, {"name": "Wheel", "children": [{"name": "Picture", "components": [{"type": "Image"}]}]},
            {"name": "ButtonsChoice", "components": [{"type": "Image"}]}, {"name": "TiltChoice", "components": [{"type": "Image"}]},
            {"name": "WheelChoice", "components": [{"type": "Image"}]}]}]})");
        enter("Free");
        game = GameController::instance.get();
        car = engine().find("Car")->getComponent<VehicleController>();
    }
    // The engine shuts down while the stores are still attached, so whatever runs during shutdown
    // still finds them. They are detached after that.
    void TearDown() override {
        engine().shutdown();
        engine().setPreferences(nullptr, nullptr);
    }
    // Reads the component's own switch, while `shown` reads the object's. Both look the object up
    // with `findAnyByName`, which finds inactive objects too; the pause menu, for one, starts
    // inactive.
    bool enabled(const char* name) {
        return engine().findAnyByName(name)->getComponent<Image>()->enabled();
    }
    bool shown(const char* name) { return engine().findAnyByName(name)->activeSelf(); }
    float volume() { return engine().find("Sound")->getComponent<AudioSource>()->volume; }

    GameController* game = nullptr;
    VehicleController* car = nullptr;
};

TEST_F(GameSettingsTest, TheMusicSwitchFlipsSavesAndSilences) {
    // Applies the current value without flipping it. Nothing is saved yet, so the music plays, at
    // 0.25 and not at full volume.
    game->SesAyari();
    EXPECT_FLOAT_EQ(volume(), 0.25f);
    EXPECT_TRUE(enabled("Music"));
    game->SesAc();
    EXPECT_EQ(prefs_->obscured().getInt("Ses"), 1);
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_FALSE(enabled("Music"));
    game->SesAc();
    EXPECT_EQ(prefs_->obscured().getInt("Ses"), 0);
    EXPECT_FLOAT_EQ(volume(), 0.25f);
    game->ses = 2;  // never written by the game: counts as off and stays
    game->SesAc();
    EXPECT_EQ(game->ses, 2);
    EXPECT_EQ(volume(), 0.0f);
}

TEST_F(GameSettingsTest, EffectsOffSilencesEverySoundValueAndOnRestoresThem) {
    game->EffectAc();
    EXPECT_TRUE(car->effectsOff);
    // Both ends of the pitch and engine volume ranges go to zero along with the other maxima, so
    // no sound value is left above zero.
    for (float v : {car->minEngineSoundPitch, car->maxEngineSoundPitch, car->minEngineSoundVolume,
                    car->maxEngineSoundVolume, car->maxGearShiftSoundVolume,
                    car->maxCrashSoundVolume, car->maxWindSoundVolume, car->maxBrakeSoundVolume})
        EXPECT_EQ(v, 0.0f);
    game->EffectAc();
    EXPECT_FALSE(car->effectsOff);
    // The values are compared in the same order as in the loop above. They have to come back
    // exactly, since the first call overwrote them on the car with zeros.
    EXPECT_EQ((std::vector<float>{car->minEngineSoundPitch, car->maxEngineSoundPitch,
                                  car->minEngineSoundVolume, car->maxEngineSoundVolume,
                                  car->maxGearShiftSoundVolume, car->maxCrashSoundVolume,
                                  car->maxWindSoundVolume, car->maxBrakeSoundVolume}),
              (std::vector<float>{0.75f, 1.55f, 0.05f, 0.75f, 0.3f, 0.23f, 0.27f, 0.32f}));
    EXPECT_EQ(prefs_->obscured().getInt("Effect"), 0);
}

TEST_F(GameSettingsTest, AbsAndAsrSwitchTheCarsAssists) {
    game->AbsAc();
    EXPECT_FALSE(car->useABS);
    EXPECT_FALSE(enabled("Abs"));
    EXPECT_EQ(prefs_->obscured().getInt("Abs"), 1);
    // ASR is still on after the ABS switch, which shows that the two don't share a flag. Both
    // assists are on until they are switched off.
    EXPECT_TRUE(car->useASR);
    game->AsrAc();
    EXPECT_FALSE(car->useASR);
    EXPECT_EQ(prefs_->obscured().getInt("Asr"), 1);
}

TEST_F(GameSettingsTest, ChoosingAControlTypeSavesItShowsItsGroupAndRebindsTheCar) {
    // Type 1 is tilt and type 2 the wheel. Picking one shows its group, hides the others and tints
    // its choice image with `selectColor`, the rest with `nonSelectColor`.
    game->OynamaSekliSec(1);
    EXPECT_EQ(prefs_->obscured().getInt("OynamaSekli"), 1);
    EXPECT_TRUE(shown("Tilt"));
    EXPECT_FALSE(shown("Buttons"));
    EXPECT_FALSE(shown("Wheel"));
    // The wheel's picture has a switch of its own besides its group, so it is checked separately
    // here and again for type 2.
    EXPECT_FALSE(enabled("Picture"));
    EXPECT_EQ(engine().findAnyByName("TiltChoice")->getComponent<Image>()->color,
              (Color{0, 1, 0, 1}));
    EXPECT_EQ(engine().findAnyByName("ButtonsChoice")->getComponent<Image>()->color,
              (Color{0.5f, 0.5f, 0.5f, 1}));
    CarControl* bridge = engine().find("Car")->getComponent<CarControl>();
    EXPECT_EQ(bridge->oynamaSekli, 1);
    game->OynamaSekliSec(2);
    EXPECT_TRUE(shown("Wheel"));
    EXPECT_TRUE(enabled("Picture"));
    game->OynamaSekliSec(3);  // unknown: groups and tints stay, the car gets it
    EXPECT_TRUE(shown("Wheel"));
    EXPECT_EQ(bridge->oynamaSekli, 3);
}

TEST_F(GameSettingsTest, PausePaysFreeTimeAndNewDriftPointsThenResumeRestores) {
    // Sets the controller's own copy of the mode, so that one loaded scene can serve all three
    // modes in turn.
    game->modeSec = "Free";
    game->timePara = 30;
    game->PauseMenu();
    // The pause pays double: 30 of free time adds 60 to an empty purse.
    EXPECT_FLOAT_EQ(prefs_->obscured().getFloat("ToplamPara"), 60);
    // The paid time is cleared, so a second pause doesn't pay for it again.
    EXPECT_EQ(game->timePara, 0.0f);
    EXPECT_EQ(engine().listenerVolume(), 0.0f);
    EXPECT_EQ(engine().timeScale(), 0.0f);
    EXPECT_TRUE(shown("Pause"));
    game->ResumeMenu();
    EXPECT_EQ(engine().listenerVolume(), 1.0f);
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_FALSE(shown("Pause"));

    game->modeSec = "Drift";
    game->driftPara = 10;
    game->PauseMenu();
    // Drift pays double too: 10 points add 20, and 60 becomes 80.
    EXPECT_FLOAT_EQ(prefs_->obscured().getFloat("ToplamPara"), 80);
    game->driftPara = 25;
    game->PauseMenu();
    // Drift points aren't cleared by a pause; the part already paid is taken off instead. Of 25
    // points 10 were paid before, so 15 are new, they pay 30, and 80 becomes 110.
    EXPECT_FLOAT_EQ(game->eklenenDriftPara, 15);
    EXPECT_FLOAT_EQ(prefs_->obscured().getFloat("ToplamPara"), 110);

    game->modeSec = "Parking";
    game->timePara = 40;
    game->PauseMenu();
    EXPECT_FLOAT_EQ(prefs_->obscured().getFloat("ToplamPara"), 110)
        << "timed modes pay at the finish";
}

TEST_F(GameSettingsTest, RestartAndMainMenuUnpauseAndLoad) {
    game->PauseMenu();
    game->RestartMenu();
    // Time and sound are back at once, before the new scene loads. Both belong to the engine and
    // not to the scene, so a reload alone would not be what restores them.
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_EQ(engine().listenerVolume(), 1.0f);
    // The old scene lives until the next frame, so the reference can still be taken here. After
    // that frame `game` points to a destroyed object, which is why the lines below go through
    // `instance`.
    Ref<GameController> old(game);
    frames(1);
    EXPECT_FALSE(old) << "the scene was built afresh";
    EXPECT_EQ(engine().activeSceneName(), "Free");
    GameController::instance.get()->PauseMenu();
    GameController::instance.get()->MainMenu();
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "MainMenu");
    EXPECT_EQ(engine().timeScale(), 1.0f);
}

TEST_F(GameSettingsTest, CameraAndRepairReachTheirComponents) {
    game->KameraDegis();
    // The camera starts in mode 0, and one call moves it on to mode 1.
    EXPECT_EQ(engine().find("Main Camera")->getComponent<CameraManager>()->mode, 1);
    game->showRepairPanel();
    EXPECT_TRUE(shown("Repair"));
    game->RepairNowButon();
    // The button leaves a request on the car; the test looks at that flag and not at a finished
    // repair.
    EXPECT_TRUE(car->repairRequested);
}

}  // namespace
}  // namespace curbside::test
