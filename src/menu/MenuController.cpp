/*
 * Publishes the menu through the shared instance on awake and restores saved car unlocks.
 * LoadUnlockedCars reads the list from the plain store and copies each valid index into
 * carAcikKapali and the obscured store.
 */
#include "menu/MenuController.h"

#include "core/PrefKeys.h"
#include "core/SavedFormats.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace curbside {

void MenuController::awake() {
    instance = Ref<MenuController>(this);
}

void MenuController::LoadUnlockedCars() {
    Log& log = engine().log();
    log.info("加载未解锁车辆");
    PlainPreferenceStore* plain = engine().plainPrefs();
    ObscuredPreferenceStore* obscured = engine().obscuredPrefs();
    // Both stores are needed: the list comes from one and ownership goes to the other.
    if (!plain || !obscured) return;
    if (!readIntList(*plain, keys::kUnlockedCars, noLockCarArr, log)) return;
    if (noLockCarArr.empty()) return;
    // With five cars and a saved list of 0, 2 and 9, cars 0 and 2 are opened and 9 is logged and
    // skipped. Cars not listed keep their state, and a repeated index sets the same entry again.
    for (int car : noLockCarArr) {
        log.info("解锁了:" + std::to_string(car));
        // A saved index outside the roster is skipped: it names no car.
        if (car < 0 || static_cast<std::size_t>(car) >= carAcikKapali.size()) {
            log.error("UnlockedCars: car " + std::to_string(car) +
                      " is not in the garage; skipped");
            continue;
        }
        carAcikKapali[static_cast<std::size_t>(car)] = true;
        obscured->setInt(keys::indexed(keys::kCarOwnedPrefix, car), 1);
    }
}

}  // namespace curbside
