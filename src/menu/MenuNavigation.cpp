// Menu controller: wake-up, start-up, the per-frame step, and moving between the main menu,
// the garage and the mode and level selection.
#include "core/PrefKeys.h"
#include "menu/MenuController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "services/Constant.h"

namespace curbside {

// The list is built on the first call and shared by reference afterwards. Each entry is red, green
// and blue from 0 to 255, separated by commas.
const std::vector<std::string>& MenuController::palette() {
    static const std::vector<std::string> kPalette = {"239,49,57", "252,186,29", "96,122,147",
                                                      "255,255,255", "0,0,0"};
    return kPalette;
}

PlainPreferenceStore* MenuController::plain() const {
    return engine().plainPrefs();
}
ObscuredPreferenceStore* MenuController::obscured() const {
    return engine().obscuredPrefs();
}

void MenuController::show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}

void MenuController::showBalance() {
    if (Text* t = toplamParaText.get())
        t->text = std::to_string(static_cast<std::int32_t>(toplamPara));
}

// The open counts are read and limited before the star loops, which use them as indexes into lists
// of 25 entries.
void MenuController::awake() {
    instance = this;
    if (GameObject* sound = engine().find("Sound"))
        gameSound = Ref<AudioSource>(sound->getComponent<AudioSource>());
    if (ObscuredPreferenceStore* o = obscured()) {
        ses = o->getInt(keys::kMusic);
        parkingAc = o->getInt(keys::kParkingOpen);
        careerAc = o->getInt(keys::kCareerOpen);
    }
    // Level 24 is the last one, so a stored 30 becomes 24. A count of 0, from a fresh store or no
    // store at all, becomes 1 so that the first level is open.
    if (parkingAc >= 25) parkingAc = 24;
    if (careerAc >= 25) careerAc = 24;
    if (parkingAc == 0) parkingAc = 1;
    if (careerAc == 0) careerAc = 1;
    if (ObscuredPreferenceStore* o = obscured()) {
        for (int n = 1; n <= parkingAc; ++n)
            parkingYildizSayisi[static_cast<std::size_t>(n)] =
                o->getInt(keys::indexed(keys::kParkingStarsPrefix, n));
        for (int n = 1; n <= careerAc; ++n)
            careerYildizSayisi[static_cast<std::size_t>(n)] =
                o->getInt(keys::indexed(keys::kCareerStarsPrefix, n));
    }
    // The switch works in reverse: 0 plays the music at volume 0.4, and any other value mutes it.
    if (AudioSource* music = gameSound.get()) music->volume = ses != 0 ? 0.0f : 0.4f;
}

// The order matters for ownership. LoadUnlockedCars copies video unlocks into the stored owned
// flags, and the later loop reads those flags back over the ones in memory. Swapped, the flags
// would be read before a newly listed car had been stored.
void MenuController::start() {
    engine().setTimeScale(1);
    show(ustPanel, true);
    show(mainMenu, true);
    show(garageMenu, false);
    show(solOk, false);
    show(sagOk, false);
    show(levelSelectMenu, false);
    show(loadingMenu, false);
    show(backButton, false);
    if (inRoster(carNumber)) show(cars[static_cast<std::size_t>(carNumber)], true);
    show(reklamPanel, true);
    // Car 0 is owned from the start. Its flag is set here and the loop that reads stored flags
    // begins at car 1, so the store cannot take it away.
    if (!carAcikKapali.empty()) carAcikKapali[0] = 1;
    if (ObscuredPreferenceStore* o = obscured()) toplamPara = o->getFloat(keys::kCoins);
    LoadUnlockedCars();
    engine().log().info("MenuController.carNumber" + std::to_string(carNumber));
    // carNumber survives scene changes, so on a return to the menu another car may be selected;
    // the model of car 0 then has to make room for it.
    if (carNumber != 0 && !cars.empty()) show(cars[0], false);
    showBalance();
    for (std::size_t i = 0; i < colorButton.size() && i < colors.size(); ++i)
        if (Image* button = colorButton[i].get()) button->color = colors[i];
    // This overwrites whatever was in memory, so a flag that was set without being stored, such as
    // the trial in NolockOnceCar, does not last past this point.
    if (ObscuredPreferenceStore* o = obscured())
        for (std::size_t car = 1; car < carAcikKapali.size(); ++car)
            carAcikKapali[car] =
                o->getInt(keys::indexed(keys::kCarOwnedPrefix, static_cast<int>(car)));
    if (Constant* bridge = Constant::get(engine())) bridge->changeState(1);
    loadAllSavedColors();
    loadCarColor();
    checkGetBigBtnHasHave();
    checkFreemode();
    checkDriftMode();
    checkOnceCar();
}

void MenuController::update() {
    // Written as a negated comparison so that NaN is also reset to 0, which a plain test for less
    // than 0 would miss. Only the displayed copy changes, not the stored balance.
    if (!(toplamPara > 0)) toplamPara = 0;
    // A hidden level menu gets all its pages back, so that its next opening narrows them.
    auto resetPages = [](const GameObject* menu, const std::vector<Ref<GameObject>>& pages) {
        // A visible menu is left alone, otherwise the page picked by openLevelMenu or turnPage
        // would be undone on the next frame.
        if (!menu || menu->activeSelf() || pages.size() < 3) return;
        show(pages[1], true);
        show(pages[2], true);
        show(pages[0], true);
    };
    resetPages(parkingModeMenu.get(), parkingLevellar);
    resetPages(carierModeMenu.get(), careerLevellar);
}

// Unlocks are loaded first because the closing ArabaAcikKapali call draws the button and price
// from the owned flags.
void MenuController::GarageMenu() {
    LoadUnlockedCars();
    if (carNumber == 0) {
        show(solOk, false);
        show(sagOk, true);
        if (Constant* bridge = Constant::get(engine())) bridge->changeState(6);
    } else {
        show(solOk, true);
        // Index 9 is the right-hand end here, which fits a garage of ten cars; SagOk works out its
        // end from cars.size().
        show(sagOk, carNumber != 9);
    }
    show(garageMenu, true);
    show(backButton, true);
    show(mainMenu, false);
    show(reklamPanel, true);
    ArabaAcikKapali();
}

void MenuController::DriveMenu() {
    Log& log = engine().log();
    log.info("MenuController.carNumber:" + std::to_string(carNumber));
    // buyOrOffer indexes the owned flags without a check of its own and relies on this one.
    if (carNumber < 0 || static_cast<std::size_t>(carNumber) >= carAcikKapali.size()) {
        log.error("DriveMenu: car " + std::to_string(carNumber) + " has no owned flag");
        return;
    }
    int flag = carAcikKapali[static_cast<std::size_t>(carNumber)];
    log.info(std::to_string(flag));
    // After a purchase the player stays in the garage; the level selection opens on the next
    // press, when the flag is 1.
    if (flag != 1) {
        buyOrOffer();
        return;
    }
    show(mainMenu, false);
    show(garageMenu, false);
    if (Constant* bridge = Constant::get(engine())) bridge->changeState(5);
    show(levelSelectMenu, true);
    show(backButton, true);
    show(solOk, false);
    show(sagOk, false);
    show(reklamPanel, true);
}

// The two blocks run in sequence. Leaving the level selection activates the garage, and the second
// test then finds it active and closes it too, so one press leads from the level selection to the
// main menu.
void MenuController::BackButton() {
    if (GameObject* selection = levelSelectMenu.get(); selection && selection->activeSelf()) {
        selection->setActive(false);
        show(garageMenu, true);
        show(carierModeMenu, false);
        show(parkingModeMenu, false);
    }
    if (GameObject* garage = garageMenu.get(); garage && garage->activeSelf()) {
        garage->setActive(false);
        show(mainMenu, true);
        show(backButton, false);
        show(solOk, false);
        show(sagOk, false);
        show(arabaninFiyatiImage, false);
    }
}

void MenuController::QuitGame() {
    engine().quit();
}
void MenuController::RateUs() {
    engine().openURL(storeDetailsUrl + packageId);
}
void MenuController::MoreGames() {
    engine().openURL(storeDeveloperUrl + developerName);
}
void MenuController::ReklamOyun(const std::string& link) {
    engine().openURL(link);
}

}  // namespace curbside
