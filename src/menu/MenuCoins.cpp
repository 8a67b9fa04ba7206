// Menu controller: the coin top-up, free coins and the one-time gift package.
#include "core/PrefKeys.h"
#include "menu/MenuController.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTransaction.h"
#include "services/Constant.h"

namespace curbside {

namespace {
/// Every balance change: read the saved balance, add, write it back.
float addToBalance(ObscuredPreferenceStore* o, float amount, float fallback) {
    // Without a store the sum builds on the caller's displayed copy, so the coins last only in
    // memory.
    if (!o) return fallback + amount;
    // The saved value is the base, not the displayed copy, so a stale display cannot overwrite the
    // balance.
    float balance = o->getFloat(keys::kCoins) + amount;
    o->setFloat(keys::kCoins, balance);
    return balance;
}
}  // namespace

void MenuController::addCoinConfirm() {
    Constant* bridge = Constant::get(engine());
    if (!bridge) return;
    // The callback may run after the menu is gone, so it holds a Ref and tests it instead of
    // capturing this.
    Ref<MenuController> self(this);
    bridge->openVideo([self] {
        if (MenuController* menu = self.get()) {
            menu->addCoinBtn();
            show(menu->isaddCoinPanel, false);
        }
    });
}

void MenuController::addCoinNoConfirm() {
    show(isaddCoinPanel, false);
}

void MenuController::addCoinBtn() {
    // The result goes back into toplamPara so display and store agree: 2500 saved becomes 12500 in
    // both.
    toplamPara = addToBalance(obscured(), 10000.0f, toplamPara);
    showBalance();
}

void MenuController::GetFreeCoins() {
    Constant* bridge = Constant::get(engine());
    if (!bridge) return;
    Ref<MenuController> self(this);
    bridge->openVideo([self] {
        MenuController* menu = self.get();
        if (!menu) return;
        int gift = menu->engine().random().range(500, 1001);
        menu->toplamPara =
            addToBalance(menu->obscured(), static_cast<float>(gift), menu->toplamPara);
        menu->showBalance();
    });
}

void MenuController::ShowGetBig() {
    show(isGetBigPanel, true);
}

void MenuController::getBig() {
    // The car is granted and saved before the video; only the colours wait for it.
    if (carAcikKapali.size() > 4) carAcikKapali[4] = 1;
    {
        // Spans the writes of SaveUnlockedCars; the block closes it before CarShow runs.
        PreferenceTransaction together(plain());
        noLockCarArr.push_back(4);
        SaveUnlockedCars();
    }
    CarShow();
    // Without a bridge the colours and the package flag are not granted, while the car stays owned
    // and the panel still closes.
    if (Constant* bridge = Constant::get(engine())) {
        Ref<MenuController> self(this);
        bridge->openVideo([self] {
            MenuController* menu = self.get();
            if (!menu) return;
            PlainPreferenceStore* p = menu->plain();
            // The colours and the package's flag are saved together.
            PreferenceTransaction together(p);
            // Index 4 exists only once loadCarColor has built at least five lists, one per entry
            // of cars.
            if (menu->unlockedColors.size() >= 5) {
                std::vector<std::string>& car4 = menu->unlockedColors[4];
                // Appending only missing colours keeps the earlier ones in their slots: a list
                // holding two palette colours keeps slots 0 and 1 and gains the other three in
                // slots 2 to 4.
                for (const std::string& colour : palette())
                    if (std::find(car4.begin(), car4.end(), colour) == car4.end())
                        car4.push_back(colour);
                if (p) {
                    for (std::size_t slot = 0; slot < car4.size(); ++slot)
                        p->setString(keys::carColorSlot(4, static_cast<int>(slot)), car4[slot]);
                    p->flush();
                }
            }
            menu->UpdateUIColor(4);
            if (p) {
                // checkGetBigBtnHasHave reads this flag from the store, so it has to be set before
                // that call can hide the button.
                p->setInt(keys::kGotBigPackage, 1);
                p->flush();
            }
            menu->checkGetBigBtnHasHave();
            if (Constant* b = Constant::get(menu->engine()))
                b->showTip("恭喜获得第5辆车及其全部配色！");
        });
    }
    show(isGetBigPanel, false);
}

void MenuController::checkGetBigBtnHasHave() {
    PlainPreferenceStore* p = plain();
    if (!p) return;
    int taken = p->getInt(keys::kGotBigPackage, 0);
    int car4ByVideo = p->getInt(keys::kUnlockedCar4, 0);
    bool allColours = true;
    // Stops at the first slot without a key; only presence counts, not the text in the slot.
    for (int slot = 0; slot < 5 && allColours; ++slot)
        allColours = p->hasKey(keys::carColorSlot(4, slot));
    // Either the package flag, or car4ByVideo together with five filled slots, hides the button.
    // No branch here shows it again.
    if (taken == 1 || (car4ByVideo == 1 && allColours)) show(getBigBTN, false);
}

}  // namespace curbside
