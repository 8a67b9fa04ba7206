// Driving-scene controller: the settings switches, the control type, the camera, pause,
// resume, restart, the way back to the menu, and the repair offer.
#include "behaviours/CarControl.h"
#include "behaviours/OfferPanels.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "driving/GameController.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {

// Searched on each call and not kept, so a setting reaches whichever car carries the tag at that
// moment. Callers skip the car on null.
VehicleController* playerVehicle(Engine& engine) {
    GameObject* car = engine.findWithTag("Player");
    return car ? car->getComponent<VehicleController>() : nullptr;
}

void check(const Ref<Image>& mark, bool on) {
    if (Image* image = mark.get()) image->setEnabled(on);
}

/// 0 and 1 swap; any other stored value stays (and keeps counting as off).
void flip(int& setting) {
    if (setting == 0 || setting == 1) setting = 1 - setting;
}

}  // namespace

// Applies `ses` without changing it. Off means volume 0; the source is not stopped here.
void GameController::SesAyari() {
    check(musicChechImage, ses == 0);
    if (AudioSource* music = gameSound.get()) music->volume = ses == 0 ? 0.25f : 0.0f;
}

void GameController::EffectAyari() {
    bool on = effect == 0;
    // The mark is set before the car is looked up, so it is right even when there is no car to
    // apply the setting to.
    check(effectChechImage, on);
    VehicleController* car = playerVehicle(engine());
    if (!car) return;
    car->minEngineSoundPitch = on ? 0.75f : 0;
    car->maxEngineSoundPitch = on ? 1.55f : 0;
    car->minEngineSoundVolume = on ? 0.05f : 0;
    car->maxEngineSoundVolume = on ? 0.75f : 0;
    car->maxGearShiftSoundVolume = on ? 0.3f : 0;
    car->maxCrashSoundVolume = on ? 0.23f : 0;
    car->maxWindSoundVolume = on ? 0.27f : 0;
    car->maxBrakeSoundVolume = on ? 0.32f : 0;
    car->effectsOff = !on;
}

void GameController::AbsAyariDegis() {
    if (VehicleController* car = playerVehicle(engine())) car->useABS = abs == 0;
    check(absAcikKapali, abs == 0);
}

void GameController::AsrAyariDegis() {
    if (VehicleController* car = playerVehicle(engine())) car->useASR = asr == 0;
    check(asrAcikKapali, asr == 0);
}

// `setting` must be the very field that `apply` reads, and the flip must come first. For music,
// `ses` goes from 0 to 1, `SesAyari` then reads 1 and sets volume 0, and 1 is saved. Without a
// store the change still holds for this controller.
void GameController::toggle(int& setting, void (GameController::*apply)(), std::string_view key) {
    flip(setting);
    (this->*apply)();
    if (auto* o = engine().obscuredPrefs()) o->setInt(key, setting);
}

void GameController::SesAc() {
    toggle(ses, &GameController::SesAyari, keys::kMusic);
}
void GameController::EffectAc() {
    toggle(effect, &GameController::EffectAyari, keys::kEffects);
}
void GameController::AbsAc() {
    toggle(abs, &GameController::AbsAyariDegis, keys::kAbs);
}
void GameController::AsrAc() {
    toggle(asr, &GameController::AsrAyariDegis, keys::kAsr);
}

void GameController::OynamaSekliSec(int oynamaNumara) {
    oynamaSekli = oynamaNumara;
    if (auto* o = engine().obscuredPrefs()) o->setInt(keys::kControlType, oynamaSekli);
    OynamaSekli();
}

// A value outside 0 to 2 leaves the groups, the wheel picture and the tints as they were, but is
// still handed to the car.
void GameController::OynamaSekli() {
    if (oynamaSekli >= 0 && oynamaSekli <= 2) {
        auto shown = [](const Ref<GameObject>& group, bool on) {
            if (GameObject* g = group.get()) g->setActive(on);
        };
        auto tint = [&](const Ref<Image>& choice, bool chosen) {
            if (Image* image = choice.get()) image->color = chosen ? selectColor : nonSelectColor;
        };
        shown(button, oynamaSekli == 0);
        shown(tilt, oynamaSekli == 1);
        shown(steer, oynamaSekli == 2);
        if (Image* wheel = direksiyon.get()) wheel->setEnabled(oynamaSekli == 2);
        tint(buttonImage, oynamaSekli == 0);
        tint(tiltImage, oynamaSekli == 1);
        tint(steerImage, oynamaSekli == 2);
    }
    GameObject* car = engine().findWithTag("Player");
    if (CarControl* bridge = car ? car->getComponent<CarControl>() : nullptr) {
        // The bridge's method takes no argument, so the choice is put in its field before the
        // call.
        bridge->oynamaSekli = oynamaSekli;
        bridge->OynamaSekli();
    }
}

void GameController::KameraDegis() {
    // The handler is addressed by its name as text, so the compiler won't notice if the two stop
    // matching.
    if (GameObject* camera = engine().findWithTag("MainCamera"))
        camera->sendMessage("ChangeCamera");
}

// Only what was gained since the last pause is paid, so pausing again at once pays nothing more.
// Free and Traffic reset their seconds: 60 s pay 120 coins.
void GameController::pausePayout() {
    float coins = 0;
    if (modeSec == "Free" || modeSec == "Traffic") {
        coins = 2 * timePara;
        timePara = 0;
    } else if (modeSec == "Drift") {
        // The score on the label must not drop, so the paid part is remembered instead of
        // resetting `driftPara`. A pause at 300 points pays 600 coins; the next at 450 pays for
        // 150 points, 300 coins. `eklenenDriftPara` keeps that 150 for `CarpiMoney`.
        eklenenDriftPara = driftPara - driftPaid_;
        driftPaid_ = driftPara;
        coins = 2 * eklenenDriftPara;
    } else {
        // Career and Parking pay at their finish, not at a pause.
        return;
    }
    addCoins(engine(), coins);
}

// The advert comes last, once the drive is silent, paid out and frozen. Showing it clears
// `advertOwed_`, which `ReklamAc` waits for before it begins its next cycle.
void GameController::PauseMenu() {
    engine().setListenerVolume(0);
    pausePayout();
    if (GameObject* menu = pauseMenu.get()) menu->setActive(true);
    engine().setTimeScale(0);
    showOwedAdvert();
}

void GameController::ResumeMenu() {
    engine().setTimeScale(1);
    if (GameObject* menu = pauseMenu.get()) menu->setActive(false);
    engine().setListenerVolume(1);
}

// Time scale and listener volume belong to the engine, not to the scene, so what `PauseMenu` set
// is undone here along with the reload. `MainMenu` does the same.
void GameController::RestartMenu() {
    engine().setTimeScale(1);
    engine().loadScene(engine().activeSceneBuildIndex());
    engine().setListenerVolume(1);
}

void GameController::MainMenu() {
    engine().setTimeScale(1);
    engine().loadScene(SceneNames::kMainMenu);
    engine().setListenerVolume(1);
}

void GameController::showRepairPanel() {
    OfferPanels::show(engine(), repairPanel.get());
}

// Passes the repair straight to the car's bridge; no coins are taken here, and without a tagged
// car nothing happens.
void GameController::RepairNowButon() {
    GameObject* car = engine().findWithTag("Player");
    if (CarControl* bridge = car ? car->getComponent<CarControl>() : nullptr) bridge->RepairNow();
}

}  // namespace curbside
