// Menu controller: the garage roster, ownership, buying, video unlocks and the one-time trial
// of car 4.
#include "core/PrefKeys.h"
#include "core/SavedFormats.h"
#include "menu/MenuController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTransaction.h"
#include "services/Constant.h"

namespace curbside {

void MenuController::LoadUnlockedCars() {
    Log& log = engine().log();
    // The owned flags of the listed cars are saved together.
    PreferenceTransaction together(plain());
    log.info("加载未解锁车辆");
    if (!readIntList(plain(), keys::kUnlockedCars, noLockCarArr, log)) return;
    if (noLockCarArr.empty()) return;
    for (int car : noLockCarArr) {
        log.info("解锁了:" + std::to_string(car));
        // A saved index that names no car of the garage is skipped rather than trusted.
        if (car < 0 || static_cast<std::size_t>(car) >= carAcikKapali.size()) {
            log.error("UnlockedCars: car " + std::to_string(car) +
                      " is not in the garage; skipped");
            continue;
        }
        carAcikKapali[static_cast<std::size_t>(car)] = 1;
        if (ObscuredPreferenceStore* o = obscured())
            o->setInt(keys::indexed(keys::kCarOwnedPrefix, car), 1);
    }
    CarShow();
}

// Reading the list straight back is what turns a newly added car into a stored owned flag.
void MenuController::SaveUnlockedCars() {
    saveIntList(plain(), keys::kUnlockedCars, noLockCarArr, engine().log());
    LoadUnlockedCars();
}

// Only the direct neighbours are hidden, which is enough because the arrows move one car at a
// time. A jump of two or more would leave the old model on show.
void MenuController::CarShow() {
    if (!inRoster(carNumber)) return;
    std::size_t i = static_cast<std::size_t>(carNumber);
    show(cars[i], true);
    if (i + 1 < cars.size()) show(cars[i + 1], false);
    if (i != 0) show(cars[i - 1], false);
    ArabaAcikKapali();
}

// Flag 0 draws the buy look and 1 the drive look; any other value leaves the button as it was. A
// car without a price entry is shown with price 0.
void MenuController::ArabaAcikKapali() {
    if (carNumber < 0 || static_cast<std::size_t>(carNumber) >= carAcikKapali.size()) return;
    int flag = carAcikKapali[static_cast<std::size_t>(carNumber)];
    if (flag == 0) {
        if (Image* picture = arabaSecResim.get()) picture->sprite = arabaKapaliResim;
        if (Text* caption = arabaAcikKapaliText.get()) {
            caption->text = "Buy!";
            caption->color = Color::red();
        }
        show(arabaninFiyatiImage, true);
        if (Text* price = arabaninFiyatiText.get()) {
            float value = static_cast<std::size_t>(carNumber) < arabaFiyatlari.size()
                              ? arabaFiyatlari[static_cast<std::size_t>(carNumber)]
                              : 0.0f;
            price->text = formatFloat(value);
        }
    } else if (flag == 1) {
        if (Image* picture = arabaSecResim.get()) picture->sprite = arabaAcikResim;
        if (Text* caption = arabaAcikKapaliText.get()) {
            caption->text = "Drive!";
            caption->color = Color::black();
        }
        show(arabaninFiyatiImage, false);
    }
}

// The index moves before any check, so the hidden arrow is what holds it at the end. With ten
// cars, stepping from 8 to 9 hides the right arrow.
void MenuController::SagOk() {
    ++carNumber;
    int last = static_cast<int>(cars.size()) - 1;
    if (carNumber == last)
        show(sagOk, false);
    else if (carNumber < last)
        show(sagOk, true);
    show(solOk, true);
    CarShow();
    UpdateUIColor(carNumber);
}

// As with SagOk, the hidden arrow holds the index at its end: reaching car 0 hides the left one.
void MenuController::SolOk() {
    --carNumber;
    show(solOk, carNumber != 0);
    show(sagOk, true);
    CarShow();
    UpdateUIColor(carNumber);
}

void MenuController::buyOrOffer() {
    std::size_t car = static_cast<std::size_t>(carNumber);
    float price = car < arabaFiyatlari.size() ? arabaFiyatlari[car] : 0.0f;
    // The stored balance decides, not the displayed copy: the rating reward raises the store
    // and the label but leaves the copy as it was, and a player is never refused what the
    // shown balance pays for. A balance equal to the price is not enough, and nothing is
    // bought with no coins.
    ObscuredPreferenceStore* o = obscured();
    float balance = o ? o->getFloat(keys::kCoins) : toplamPara;
    if (carAcikKapali[car] == 0 && price < balance && balance > 0) {
        // The coins and the car are saved together: a kill between them keeps both or neither.
        PreferenceTransaction together(plain());
        toplamPara = balance - price;
        showBalance();
        if (o) o->setFloat(keys::kCoins, toplamPara);
        carAcikKapali[car] = 1;
        if (o) o->setInt(keys::indexed(keys::kCarOwnedPrefix, carNumber), 1);
        ArabaAcikKapali();
        return;
    }
    if (Constant* bridge = Constant::get(engine())) bridge->showTip("该车辆未解锁！");
    show(isCarLockPanel, true);
}

void MenuController::noLockCar() {
    if (carNumber < 0 || static_cast<std::size_t>(carNumber) >= carAcikKapali.size()) {
        engine().log().error("noLockCar: car " + std::to_string(carNumber) +
                             " is not in the garage");
        engine().setTimeScale(1);
        return;
    }
    carAcikKapali[static_cast<std::size_t>(carNumber)] = 1;
    if (Constant* bridge = Constant::get(engine())) bridge->showTip("该车辆已解锁");
    // The video's car: its flag, the list and the owned flags are saved together.
    PreferenceTransaction together(plain());
    noLockCarArr.push_back(carNumber);
    if (carNumber == 4)
        if (PlainPreferenceStore* p = plain()) {
            p->setInt(keys::kUnlockedCar4, 1);
            p->flush();
        }
    SaveUnlockedCars();
    CarShow();
    engine().setTimeScale(1);
}

// The trial sets the flag in memory only, unlike noLockCar, which also saves the car. What is
// stored is that the offer was used.
void MenuController::NolockOnceCar() {
    if (carAcikKapali.size() > 4) carAcikKapali[4] = 1;
    if (Constant* bridge = Constant::get(engine()))
        bridge->showTip("4号豪华跑车（体验版）已解锁，请前往车库查看！");
    if (PlainPreferenceStore* p = plain()) {
        p->setInt(keys::kOnceCarTaken, 1);
        p->flush();
    }
    CarShow();
    checkOnceCar();
}

// The button is only ever hidden here, never shown again, so its initial state comes from the
// scene.
void MenuController::checkOnceCar() {
    PlainPreferenceStore* p = plain();
    if (p && p->getInt(keys::kOnceCarTaken, 0) == 1) show(NolockOnceCarBtn, false);
}

}  // namespace curbside
