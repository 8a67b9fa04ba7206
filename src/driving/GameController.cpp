// Driving-scene controller: the scene's set-up by mode (the player's car, the trial car, the
// level layout, traffic, time limits) at wake-up, and the start of the run at start-up.
#include "driving/GameController.h"

#include "behaviours/CarControl.h"
#include "behaviours/carOpenvideoCollider.h"
#include "core/PrefKeys.h"
#include "menu/MenuController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vehicle/VehicleController.h"
#include "services/Constant.h"

namespace curbside {

namespace {

// Returns null for a negative index or one past the end, so callers can pass indices that come
// from the menu or a random draw. With 5 entries, index 4 gives the last one and 5 gives null. The
// pointer leads into the list itself and is valid only while the list is not resized.
template <class T>
const T* entry(const std::vector<T>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace

// An empty or dead reference is ignored, so callers need not check whether the scene has the
// object.
void GameController::show(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->setActive(on);
}

// Both limits are inclusive: level 12 gives 33, levels 13 and 24 give 26, and level 25 returns the
// value passed in.
float GameController::careerTimeFor(int level, float current) {
    if (level <= 12) return 33;
    if (level <= 24) return 26;
    return current;  // past the last level the initial time stays
}

// Collects the indices whose flag is 0, in rising order: flags {1, 0, 1, 0} give {1, 3}. The
// result is empty when every car is owned or when there are no flags at all.
std::vector<int> GameController::trialCarPool(const std::vector<int>& owned) {
    std::vector<int> pool;
    for (std::size_t i = 0; i < owned.size(); ++i)
        if (owned[i] == 0) pool.push_back(static_cast<int>(i));
    return pool;
}

// Builds the scene for the chosen mode before start begins the run. The mode's branch creates the
// player's car, so the controls and the paint are applied after it. A mode that matches no branch
// gets no car, but the common steps at the end still run.
void GameController::awake() {
    Log& log = engine().log();
    // No mode chosen (a driving scene started on its own) drives as Traffic.
    modeSec = MenuController::modeSec.empty() ? "Traffic" : MenuController::modeSec;
    Random& random = engine().random();
    if (modeSec == "Free") {
        show(notimeBtn, false);
        log.info("自由模式");
        // One draw serves both the player's start and the trial car's place, so arabaUretmeNoktasi
        // and openvideoCarArr must be kept in the same order.
        int c = random.range(0, 8);
        spawnPlayer(cars, spawnPoint(c));
        placeTrialCar(c, false);
        show(trafficAcilis, false);
    } else if (modeSec == "Traffic") {
        int b = random.range(0, 5);
        spawnPlayer(cars, spawnPoint(b));
        show(trafficAcilis, true);
    } else if (modeSec == "Drift") {
        show(notimeBtn, false);
        int c = random.range(0, 5);
        // Drift takes the car from its own template list and keeps a reference to it, which is
        // empty if no car could be made.
        driftcar = Ref<GameObject>(spawnPlayer(driftCars, spawnPoint(c)));
        placeTrialCar(c, true);
        show(trafficAcilis, false);
    } else if (modeSec == "Career") {
        // The layout goes on before the finish and start points are looked up by name, so the
        // level is in place when they are sought.
        switchOnLevel(MenuController::careerLevel);
        careerHedef = Ref<GameObject>(engine().find("CareerFinishNokta"));
        if (Text* label = reklamGosterText.get()) {
            label->setEnabled(true);
            label->text = "";
        }
        spawnPlayer(cars, engine().find("CareerBaslangic"));
        show(trafficAcilis, true);
        // The current value is passed in so that a level above 24 keeps the time the field already
        // holds.
        careerTime = careerTimeFor(MenuController::careerLevel, careerTime);
    } else if (modeSec == "Parking") {
        switchOnLevel(MenuController::parkingLevel);
        parkKalanTimer = 20;
        hepsineGirdi.assign(4, 0);  // flags left by an earlier Parking run must not count
        spawnPlayer(cars, engine().find("UretmeNoktasi"));
    }
    yolGosterici = Ref<GameObject>(engine().find("YolGosterici"));
    ObscuredPreferenceStore* prefs = engine().obscuredPrefs();
    // Without a store the control type falls back to 0, the buttons. OynamaSekli is called after
    // the field is set, so it works with the saved choice.
    oynamaSekli = prefs ? prefs->getInt(keys::kControlType) : 0;
    OynamaSekli();
    // Comes last because the car to be painted must already have been created above.
    paintPlayerCar();
}

// Begins the run that awake has prepared: publishes this controller, resets the pause state,
// applies the saved settings, then splits by mode. Free, Drift and Traffic let the car go at once,
// while Parking and Career start GeriSayim and mark the run as one that can be finished.
void GameController::start() {
    instance = this;
    // The time scale belongs to the engine and not to the scene, so a pause set before the load
    // would otherwise carry over and hold up waits that run on game time.
    engine().setTimeScale(1);
    oyunAcik = true;
    CarControl* bridge = playerBridge();
    // Cleared for each mode first; the open modes set it again below, while Parking and Career
    // leave it false here and start GeriSayim.
    if (bridge) bridge->oyunBaslar = false;
    show(pauseMenu, false);
    if (Text* label = ucIkiBirGo.get()) label->gameObject().setActive(false);
    // Without a store these four fields keep the values they already have, and the calls below
    // work with those.
    if (ObscuredPreferenceStore* prefs = engine().obscuredPrefs()) {
        ses = prefs->getInt(keys::kMusic);
        effect = prefs->getInt(keys::kEffects);
        abs = prefs->getInt(keys::kAbs);
        asr = prefs->getInt(keys::kAsr);
    }
    // The music setting is applied only if the scene has an object named "Sound"; the other three
    // settings do not depend on it.
    if (GameObject* sound = engine().find("Sound")) {
        gameSound = Ref<AudioSource>(sound->getComponent<AudioSource>());
        SesAyari();
    }
    EffectAyari();
    AbsAyariDegis();
    AsrAyariDegis();
    // show switches whole objects, so the text's object is needed here. It is null when no text is
    // set, and show then does nothing.
    GameObject* label = reklamGosterText.get() ? &reklamGosterText.get()->gameObject() : nullptr;
    if (modeSec == "Free" || modeSec == "Drift" || modeSec == "Traffic") {
        show(label, true);
        if (bridge) bridge->oyunBaslar = true;
        if (Text* text = reklamGosterText.get()) text->text = "";
        startRoutine(ReklamAc());
        // Free and Drift have no traffic: awake hides trafficAcilis for them and the container is
        // hidden here. Traffic mode leaves it alone.
        if (modeSec == "Free") show(engine().find("TrafficCarsContainer"), false);
        if (modeSec == "Drift") {
            if (Text* score = driftScoreText.get()) score->setEnabled(true);
            show(engine().find("TrafficCarsContainer"), false);
        }
        // Free and Traffic hide the guide. Drift leaves it in the state the scene gave it.
        if (modeSec != "Drift") show(yolGosterici, false);
    } else if (modeSec == "Parking") {
        show(label, true);
        show(yolGosterici, false);
        startRoutine(GeriSayim());
        oyunBiter = true;
    } else if (modeSec == "Career") {
        show(yolGosterici, true);
        show(label, true);
        startRoutine(GeriSayim());
        // Career's finish trigger ignores the car until this flag is true.
        oyunBiter = true;
    }
    if (Constant* host = Constant::instance.get()) host->changeState(2);
}

// Gives null both for an index outside the list and for an empty entry; spawnPlayer reports either
// as a missing start point.
GameObject* GameController::spawnPoint(int index) const {
    const Ref<GameObject>* point = entry(arabaUretmeNoktasi, index);
    return point ? point->get() : nullptr;
}

// Creates the car the menu selected, at the position and rotation of the given point. carNumber
// indexes whichever list is passed, so cars and driftCars must number the cars alike. On failure
// it logs an error and returns null, and the scene goes on without a player's car.
GameObject* GameController::spawnPlayer(const std::vector<std::shared_ptr<Template>>& templates,
                                        GameObject* at) {
    const std::shared_ptr<Template>* templ = entry(templates, MenuController::carNumber);
    // Three separate failures: the number is outside the list, the entry is empty, or there is no
    // start point. If both car and point are missing, the message names the point.
    if (!templ || !*templ || !at) {
        engine().log().error("GameController: no player car: " +
                             std::string(!at ? "the start point is missing"
                                             : "no car template for car " +
                                                   std::to_string(MenuController::carNumber)));
        return nullptr;
    }
    GameObject* car =
        engine().instantiate(**templ, at->transform().position(), at->transform().rotation());
    // Drops the cached bridge so that it cannot stay tied to an earlier car.
    playerBridge_ = Ref<CarControl>();
    return car;
}

// Stands a randomly chosen unowned car at the trial place that matches the player's start. With
// flags {1, 0, 0, 1} the pool is {1, 2}, and a draw of k = 1 picks car 2. The player's car must be
// created first, because its vehicle is remembered here and put back as the last one created.
void GameController::placeTrialCar(int spawn, bool drift) {
    // The owned flags as the last menu controller holds them in memory: it went with the menu
    // scene and stays readable through its static. No menu before (a driving scene started on
    // its own): no flags, no trial car.
    std::vector<int> pool;
    if (const MenuController* menu = MenuController::instance.liveOrKept())
        pool = trialCarPool(menu->carAcikKapali);
    // Every car owned: nothing to try out, so no trial car this run.
    if (pool.empty()) return;
    // The pool is not empty here, so there is an index to draw. k is then used unchecked, so the
    // range has to stop short of its upper bound.
    int k = engine().random().range(0, static_cast<int>(pool.size()));
    // Holds the car's number, not its position in the pool. It is written before the checks below,
    // so it changes even if the car cannot be placed.
    MenuController::openvideoCarNumber = pool[static_cast<std::size_t>(k)];
    // The trial car comes from driftCars in Free mode too, so that list needs a template for each
    // car the owned flags cover.
    const std::shared_ptr<Template>* templ = entry(driftCars, MenuController::openvideoCarNumber);
    const Ref<GameObject>* place = entry(openvideoCarArr, spawn);
    if (!templ || !*templ || !place || !place->get()) {
        engine().log().error("GameController: no trial car: template or trial place " +
                             std::to_string(spawn) + " is missing");
        return;
    }
    // Read before the trial car is created, since creating a vehicle changes lastCreated; the
    // saved value is restored below.
    VehicleController* playerVehicle = VehicleController::lastCreated.get();
    const Transform& at = place->get()->transform();
    GameObject* car = engine().instantiate(**templ, at.position(), at.rotation());
    openvideoCar = Ref<GameObject>(car);
    // The template is a player car: this one only stands there, so it gives up the player's
    // tag, the dashboard and the place of the last car made.
    car->setTag("Untagged");
    if (CarControl* bridge = car->getComponent<CarControl>()) bridge->player = false;
    VehicleController::lastCreated = Ref<VehicleController>(playerVehicle);
    auto& volume = car->addComponent<BoxCollider>();
    // In Drift the box is not made a trigger and has no height. In Free it is a trigger 2 high,
    // which reports the player's car without stopping it.
    if (drift) {
        volume.size = {5, 0, 8};
        volume.center = {0, 0.5f, 0};  // a flat plate at body height, clear of the road
    } else {
        volume.size = {5, 2, 8};
        volume.isTrigger = true;
    }
    // Added once the box has its final size and kind, so the component never meets a half-prepared
    // collider.
    car->addComponent<carOpenvideoCollider>();
}

// The level number is the index into levelAc, with no offset. Other layouts are not switched off,
// so the scene must hold them inactive. A missing layout is logged and the set-up goes on.
void GameController::switchOnLevel(int level) {
    const Ref<GameObject>* layout = entry(levelAc, level);
    if (layout && layout->get()) {
        layout->get()->setActive(true);
    } else {
        engine().log().error("GameController: no level layout " + std::to_string(level));
    }
}

// Uses the menu controller while one is live; otherwise the static function does the work with
// nothing but the engine, which is the case once the menu scene is gone.
void GameController::paintPlayerCar() {
    if (MenuController* menu = MenuController::instance.get())
        menu->loadAllSavedColorsGame();
    else
        MenuController::paintSavedColor(engine());
}

}  // namespace curbside

namespace curbside {

void GameController::bind(Registry& registry) {
    using G = GameController;
    // The strings are the names by which members are reached from outside this class, so renaming
    // a member must not change its string. Case matters: CareerNext and careerNext are two
    // separate methods.
    ClassBuilder<G>(registry, "GameController")
        .base<Component>()
        .staticField("instance", &G::instance)
        .staticField("hepsineGirdi", &G::hepsineGirdi)
        .instance(G::instance)
        .field("openvideoCar", &G::openvideoCar)
        .field("notimeBtn", &G::notimeBtn)
        .field("isNoTime_Career", &G::isNoTime_Career)
        .field("isnotime_parking", &G::isnotime_parking)
        .field("notimePanel", &G::notimePanel)
        .field("CoinX2Panel", &G::CoinX2Panel)
        .field("nextPanel", &G::nextPanel)
        .field("repairPanel", &G::repairPanel)
        .field("coinx2Btn", &G::coinx2Btn)
        .field("isCarLockPanel", &G::isCarLockPanel)
        .field("cars", &G::cars)
        .field("driftCars", &G::driftCars)
        .field("arabaUretmeNoktasi", &G::arabaUretmeNoktasi)
        .field("openvideoCarArr", &G::openvideoCarArr)
        .field("reklamGosterText", &G::reklamGosterText)
        .field("oyunBiter", &G::oyunBiter)
        .field("tilt", &G::tilt)
        .field("button", &G::button)
        .field("steer", &G::steer)
        .field("pauseMenu", &G::pauseMenu)
        .field("direksiyon", &G::direksiyon)
        .field("oynamaSekli", &G::oynamaSekli)
        .field("modeSec", &G::modeSec)
        .field("buttonImage", &G::buttonImage)
        .field("tiltImage", &G::tiltImage)
        .field("steerImage", &G::steerImage)
        .field("musicChechImage", &G::musicChechImage)
        .field("effectChechImage", &G::effectChechImage)
        .field("selectColor", &G::selectColor)
        .field("nonSelectColor", &G::nonSelectColor)
        .field("gameSound", &G::gameSound)
        .field("ses", &G::ses)
        .field("effect", &G::effect)
        .field("abs", &G::abs)
        .field("asr", &G::asr)
        .field("timePara", &G::timePara)
        .field("driftPara", &G::driftPara)
        .field("eklenenDriftPara", &G::eklenenDriftPara)
        .field("asrAcikKapali", &G::asrAcikKapali)
        .field("absAcikKapali", &G::absAcikKapali)
        .field("oyunAcik", &G::oyunAcik)
        .field("careerTime", &G::careerTime)
        .field("careerTimeKalan", &G::careerTimeKalan)
        .field("careerKazanilanPara", &G::careerKazanilanPara)
        .field("parkGirdiTimer", &G::parkGirdiTimer)
        .field("parkKalanTimer", &G::parkKalanTimer)
        .field("parkFinishMenu", &G::parkFinishMenu)
        .field("yildiz", &G::yildiz)
        .field("parkKazanilanPara", &G::parkKazanilanPara)
        .field("parkKalanZaman", &G::parkKalanZaman)
        .field("parkingYildizSayisi", &G::parkingYildizSayisi)
        .field("parkingYesil", &G::parkingYesil)
        .field("careerYildizSayisi", &G::careerYildizSayisi)
        .field("careerMenu", &G::careerMenu)
        .field("levelAc", &G::levelAc)
        .field("trafficAcilis", &G::trafficAcilis)
        .field("eklenecekPara", &G::eklenecekPara)
        .field("carpiMoneyButton", &G::carpiMoneyButton)
        .field("freeMoneyButton", &G::freeMoneyButton)
        .field("driftScoreText", &G::driftScoreText)
        .field("ucIkiBirGo", &G::ucIkiBirGo)
        .field("geriSayim", &G::geriSayim)
        .field("coinSound", &G::coinSound)
        .field("starSounds", &G::starSounds)
        .field("gameOverMenu", &G::gameOverMenu)
        .field("timeUpReason", &G::timeUpReason)
        .field("hitCarReason", &G::hitCarReason)
        .field("yolGosterici", &G::yolGosterici)
        .field("careerHedef", &G::careerHedef)
        .field("driftcar", &G::driftcar)
        .method("showNotimePanel", &G::showNotimePanel)
        .method("notime", &G::notime)
        .method("EnableNoTime", &G::EnableNoTime)
        .method("SesAyari", &G::SesAyari)
        .method("EffectAyari", &G::EffectAyari)
        .method("AbsAyariDegis", &G::AbsAyariDegis)
        .method("AsrAyariDegis", &G::AsrAyariDegis)
        .method("SesAc", &G::SesAc)
        .method("EffectAc", &G::EffectAc)
        .method("AbsAc", &G::AbsAc)
        .method("AsrAc", &G::AsrAc)
        .method("OynamaSekliSec", &G::OynamaSekliSec)
        .method("OynamaSekli", &G::OynamaSekli)
        .method("KameraDegis", &G::KameraDegis)
        .method("PauseMenu", &G::PauseMenu)
        .method("ResumeMenu", &G::ResumeMenu)
        .method("RestartMenu", &G::RestartMenu)
        .method("MainMenu", &G::MainMenu)
        .method("showRepairPanel", &G::showRepairPanel)
        .method("RepairNowButon", &G::RepairNowButon)
        .method("GameOver", &G::GameOver)
        .method("showNextPanel", &G::showNextPanel)
        .method("ParkingNext", &G::ParkingNext)
        .method("CareerBitis", &G::CareerBitis)
        .method("CareerNext", &G::CareerNext)
        .method("careerNext", &G::careerNext)
        .method("CarpiMoney", &G::CarpiMoney)
        .method("showCoinX2Panel", &G::showCoinX2Panel)
        .method("doubleCoins", &G::doubleCoins)
        .method("HediyePara", &G::HediyePara)
        .method("shareGame", &G::shareGame);
}

}  // namespace curbside
