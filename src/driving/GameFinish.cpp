// Driving-scene controller: the park detection and the Parking finish, the Career finish, and
// the ways to the next level of both.
#include "behaviours/OfferPanels.h"
#include "core/PrefKeys.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTransaction.h"
#include "platform/vehicle/CarCamera.h"

namespace curbside {

namespace {

/// The view stops following the car: the car camera of the main camera is switched off.
void stopFollowing(Engine& engine) {
    GameObject* camera = engine.findWithTag("MainCamera");
    if (CarCamera* follow = camera ? camera->getComponent<CarCamera>() : nullptr)
        follow->setEnabled(false);
}

/// Opens level + 1 when `level` is the highest open one (and not past the last); true if so.
bool openNext(ObscuredPreferenceStore* o, std::string_view key, int level) {
    // Only a finish of the highest open level, or of one beyond it, moves the saved number. With 7
    // saved, finishing 5 returns false and changes nothing, while finishing 7 saves 8. A replay of
    // an early level therefore can't close later ones.
    if (!o || level < o->getInt(key) || level > 24) return false;
    o->setInt(key, level + 1);
    return true;
}

// The level number is itself the index into `stars`, with no offset. The range check guards only
// the list in memory; the saved value is written under the level's own key whatever the list's
// size.
void storeStars(ObscuredPreferenceStore* o, std::string_view prefix, std::vector<int>& stars,
                int level, int count) {
    if (level >= 0 && static_cast<std::size_t>(level) < stars.size())
        stars[static_cast<std::size_t>(level)] = count;
    if (o) o->setInt(keys::indexed(prefix, level), count);
}

}  // namespace

// The limits are tested from the highest down, so the first match decides: 4.2 s fails 5, passes 3
// and gives 2 stars. The uncut seconds count, so a panel that reads 4 may stand for 4.9 s and
// still give 2.
int GameController::starsFor(float t) {
    if (t >= 5) return 3;
    if (t >= 3) return 2;
    if (t >= 1.5f) return 1;
    return 0;
}

// Each star is set either on or off, so nothing is left over from an earlier state. A count of 2
// enables indexes 0 and 1 and disables index 2; 0 hides them all.
void GameController::showStars(int count) {
    for (std::size_t i = 0; i < yildiz.size(); ++i)
        if (Image* star = yildiz[i].get()) star->setEnabled(static_cast<int>(i) < count);
}

// One clip is picked by the number of stars, not one clip per star: 3 stars play index 2. With 0
// stars, or a list too short, only the coin sound is played.
void GameController::playFinishSounds(int stars) {
    AudioSource* source = getComponent<AudioSource>();
    if (!source) return;
    if (coinSound) source->playOneShot(coinSound);
    if (stars > 0 && static_cast<std::size_t>(stars) <= starSounds.size())
        source->playOneShot(starSounds[static_cast<std::size_t>(stars - 1)]);
}

void GameController::parkDetection() {
    int inside = 0;
    for (int flag : hepsineGirdi)
        inside += flag;
    // The time in the slot must be unbroken. One checkpoint left, even for a single frame, puts
    // the timer back to 0 and the lights out.
    if (inside != 4) {
        parkGirdiTimer = 0;
        for (std::size_t i = parkingYesil.size(); i-- > 0;)
            show(parkingYesil[i], false);
        return;
    }
    parkGirdiTimer += engine().deltaTime();
    // Light i comes on after more than i seconds: the first almost at once, the second after 1 s,
    // the third after 2 s. The third shares its limit with the finish below, so both fall in the
    // same frame.
    for (std::size_t i = 0; i < parkingYesil.size() && i < 3; ++i)
        if (parkGirdiTimer > static_cast<float>(i)) show(parkingYesil[i], true);
    if (parkGirdiTimer > 2 && oyunAcik) ParkingFinish();
}

void GameController::ParkingFinish() {
    show(parkFinishMenu, true);
    startRoutine(Wait(3.1f));
    stopFollowing(engine());
    // The payout uses the uncut time: 12.5 s left shows 12 on the time label but pays 6250 coins
    // and gives 3 stars.
    eklenecekPara = parkKalanTimer * 500;
    if (Text* label = parkKalanZaman.get()) label->text = whole(parkKalanTimer);
    if (Text* label = parkKazanilanPara.get()) label->text = whole(eklenecekPara);
    // The coins, the next level and the stars are saved together.
    PreferenceTransaction together(engine().plainPrefs());
    addCoins(engine(), eklenecekPara);
    ObscuredPreferenceStore* o = engine().obscuredPrefs();
    int level = MenuController::parkingLevel;
    if (openNext(o, keys::kParkingOpen, level)) engine().log().info("ddd");
    if (level == 24)
        if (GameObject* next = engine().findAnyByName("ParkingNext")) next->setActive(false);
    int stars = starsFor(parkKalanTimer);
    showStars(stars);
    playFinishSounds(stars);
    storeStars(o, keys::kParkingStarsPrefix, parkingYildizSayisi, level, stars);
    // With both flags down, `update` no longer enters its Parking branch. The clock stops, and the
    // finish can't be paid a second time.
    oyunAcik = false;
    oyunBiter = false;
}

void GameController::showNextPanel() {
    OfferPanels::show(engine(), nextPanel.get());
}

// The level is a static of the menu controller, so it outlives the scene. It is raised before the
// same scene is loaded again.
void GameController::ParkingNext() {
    engine().setTimeScale(1);
    MenuController::parkingLevel += 1;
    engine().loadScene(engine().activeSceneBuildIndex());
}

void GameController::CareerBitis() {
    oyunAcik = false;
    oyunBiter = false;
    if (Text* label = reklamGosterText.get()) label->setEnabled(false);
    stopFollowing(engine());
    // The next level, the coins and the stars are saved together.
    PreferenceTransaction together(engine().plainPrefs());
    ObscuredPreferenceStore* o = engine().obscuredPrefs();
    int level = MenuController::careerLevel;
    openNext(o, keys::kCareerOpen, level);
    if (level == 24)
        if (GameObject* next = engine().findAnyByName("CareerNext")) next->setActive(false);
    show(careerMenu, true);
    // `careerTime` has to keep its value after the finish, because `CarpiMoney` reads it again.
    // With 8.5 s left this pays 4250 coins; the multiplier later pays another 4250 and shows 8500.
    if (Text* label = careerTimeKalan.get()) label->text = whole(careerTime);
    if (Text* label = careerKazanilanPara.get()) label->text = whole(careerTime * 500);
    addCoins(engine(), careerTime * 500);
    int stars = starsFor(careerTime);
    showStars(stars);
    playFinishSounds(stars);
    storeStars(o, keys::kCareerStarsPrefix, careerYildizSayisi, level, stars);
}

// Leaves the time scale as it is, unlike `careerNext`, which also sets it to 1.
void GameController::CareerNext() {
    MenuController::careerLevel += 1;
    engine().loadScene(engine().activeSceneBuildIndex());
}

void GameController::careerNext() {
    MenuController::careerLevel += 1;
    engine().loadScene(engine().activeSceneBuildIndex());
    engine().setTimeScale(1);
}

}  // namespace curbside
