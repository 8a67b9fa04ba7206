#include "behaviours/BehaviourClasses.h"

#include "behaviours/CarControl.h"
#include "behaviours/carOpenvideoCollider.h"
#include "behaviours/panelScript.h"
#include "platform/Registry.h"

namespace curbside {

void registerBehaviourClasses(Registry& registry) {
    ClassBuilder<panelScript>(registry, "panelScript")
        .base<Component>()
        .method("confirm", &panelScript::confirm)
        .method("noconfirm", &panelScript::noconfirm);
    // The car bridge starts before the other components of its scene, after the host bridge.
    ClassBuilder<CarControl>(registry, "CarControl")
        .base<Component>()
        .startOrder(-50)
        .field("carControl", &CarControl::carControl)
        .field("gaz", &CarControl::gaz)
        .field("fren", &CarControl::fren)
        .field("sag", &CarControl::sag)
        .field("sol", &CarControl::sol)
        .field("elFreni", &CarControl::elFreni)
        .field("oynamaSekli", &CarControl::oynamaSekli)
        .field("player", &CarControl::player)
        .field("rpm", &CarControl::rpm)
        .field("kmh", &CarControl::kmh)
        .field("vites", &CarControl::vites)
        .field("oyunBaslar", &CarControl::oyunBaslar)
        .field("frenIsik", &CarControl::frenIsik)
        .method("OynamaSekli", &CarControl::OynamaSekli)
        .method("RepairNow", &CarControl::RepairNow);
    using T = carOpenvideoCollider;
    ClassBuilder<T>(registry, "carOpenvideoCollider")
        .base<Component>()
        .staticField("instance", &T::instance)
        .field("canExecute", &T::canExecute)
        .field("noLockOpenvideoCarArr", &T::noLockOpenvideoCarArr)
        .method("noLockOpenvideoCar", &T::noLockOpenvideoCar)
        .method("ResetExecution", &T::ResetExecution);
}

}  // namespace curbside
