/*
 * Turns a touch by the player's car into an offer, and a granted offer into a saved car number.
 * Both touch events lead to accept(), which loads the saved list, asks for the panel and blocks
 * further touches until ResetExecution() runs. The "luxury" grant of panelScript later calls
 * noLockOpenvideoCar(), which appends to that loaded list and saves it.
 */
#include "behaviours/carOpenvideoCollider.h"

#include "behaviours/OfferPanels.h"
#include "behaviours/RegisteredAccess.h"
#include "core/PrefKeys.h"
#include "core/SavedFormats.h"
#include "menu/MenuController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PreferenceStore.h"
#include "services/Constant.h"

namespace curbside {

void carOpenvideoCollider::start() {
    // Published for lookups by class name; a trial car that starts later takes this place.
    instance = Ref<carOpenvideoCollider>(this);
}

void carOpenvideoCollider::onTriggerEnter(Collider& other) {
    bool player = other.gameObject().compareTag("Player");
    engine().log().info(player ? "True" : "False");
    if (player && canExecute) accept();
}

void carOpenvideoCollider::onCollisionEnter(const Collision& collision) {
    Log& log = engine().log();
    log.info("pengzhuangdimian????");
    log.info(collision.other ? collision.other->name() : std::string());
    if (collision.other && collision.other->compareTag("Player") && canExecute) accept();
}

void carOpenvideoCollider::accept() {
    engine().log().info("碰撞检测");
    // Must come before any grant: saving writes this working list, so the cars unlocked earlier
    // have to be in it.
    LoadUnlockedCars();
    // The driving scene controller's trial-car offer, unless another offer is up.
    if (Component* game = registered::liveInstance(engine(), "GameController")) {
        Value panel = registered::field(*game, "isCarLockPanel");
        if (panel.isObject()) OfferPanels::show(engine(), panel.asObject().object);
    }
    // The rest period starts even when no panel was opened, for instance because another offer is
    // up.
    canExecute = false;
    // The operation is named by a string, so a rename has to change it here and in bind().
    invoke("ResetExecution", 5);
}

void carOpenvideoCollider::ResetExecution() {
    canExecute = true;
}

void carOpenvideoCollider::LoadUnlockedCars() {
    Log& log = engine().log();
    log.info("加载未解锁车辆");
    readIntList(engine().plainPrefs(), keys::kUnlockedCars, noLockOpenvideoCarArr, log);
}

void carOpenvideoCollider::noLockOpenvideoCar() {
    engine().log().info(std::to_string(MenuController::openvideoCarNumber));
    if (Constant* host = Constant::instance.get()) host->showTip("该车辆已解锁");
    noLockOpenvideoCarArr.push_back(MenuController::openvideoCarNumber);
    SaveUnlockedCars();
}

void carOpenvideoCollider::SaveUnlockedCars() {
    saveIntList(engine().plainPrefs(), keys::kUnlockedCars, noLockOpenvideoCarArr, engine().log());
}

void carOpenvideoCollider::bind(Registry& registry) {
    using T = carOpenvideoCollider;
    // The instance callback is what registered::liveInstance() asks, and panelScript sends
    // "noLockOpenvideoCar" by name, so these strings must match theirs.
    ClassBuilder<T>(registry, "carOpenvideoCollider")
        .base<Component>()
        .staticField("instance", &T::instance)
        .instance([] { return T::instance.get(); })
        .field("canExecute", &T::canExecute)
        .field("noLockOpenvideoCarArr", &T::noLockOpenvideoCarArr)
        .method("noLockOpenvideoCar", &T::noLockOpenvideoCar)
        .method("ResetExecution", &T::ResetExecution);
}

}  // namespace curbside
