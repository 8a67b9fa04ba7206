// Menu controller: the Free and Drift mode locks, lifted for good by a rewarded video.
#include "core/PrefKeys.h"
#include "menu/MenuController.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "services/Constant.h"

namespace curbside {

// The lock is lifted only by a stored value of exactly 1; a missing store or a missing entry keeps
// it shown.
void MenuController::checkFreemode() {
    PlainPreferenceStore* p = plain();
    show(LockFreeModelPanel, !p || p->getInt(keys::kFreeModeOpen, 0) != 1);
}

void MenuController::checkDriftMode() {
    PlainPreferenceStore* p = plain();
    show(LockDriftModePanel, !p || p->getInt(keys::kDriftModeOpen, 0) != 1);
}

void MenuController::ShowisLockFreeModel() {
    show(isNolockFreeModel, true);
}
void MenuController::ShowisLockDriftMode() {
    show(isNolockDriftMode, true);
}

// Without a bridge no video is requested and the mode stays as stored, but the offer panel still
// closes.
void MenuController::setModeLock(bool free) {
    Constant* bridge = Constant::get(engine());
    if (bridge) {
        // The callback may run after this call has returned, so it holds a reference it can test
        // instead of a bare this; if the menu is gone, it does nothing.
        Ref<MenuController> self(this);
        bridge->openVideo([self, free] {
            MenuController* menu = self.get();
            if (!menu) return;
            show(free ? menu->LockFreeModelPanel : menu->LockDriftModePanel, false);
            if (PlainPreferenceStore* p = menu->plain()) {
                p->setInt(free ? keys::kFreeModeOpen : keys::kDriftModeOpen, 1);
                p->flush();
            }
        });
    }
    // This redraws the lock from the store. When the video finishes later, the callback hides the
    // lock itself.
    if (free)
        checkFreemode();
    else
        checkDriftMode();
    show(free ? isNolockFreeModel : isNolockDriftMode, false);
}

void MenuController::NolockFreeModel() {
    setModeLock(true);
}
void MenuController::NolockDriftMode() {
    setModeLock(false);
}

}  // namespace curbside
