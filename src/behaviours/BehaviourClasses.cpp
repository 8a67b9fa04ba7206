#include "behaviours/BehaviourClasses.h"

#include "behaviours/CameraFollow.h"
#include "behaviours/CarControl.h"
#include "behaviours/ChangeState.h"
#include "behaviours/ColorChange.h"
#include "behaviours/FpsHesapla.h"
#include "behaviours/RakipCar.h"
#include "behaviours/UI_UnActivated.h"
#include "behaviours/carOpenvideoCollider.h"
#include "behaviours/levelislock.h"
#include "behaviours/panelScript.h"
#include "platform/core/Registry.h"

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
        .instance([] { return T::instance.get(); })
        .field("canExecute", &T::canExecute)
        .field("noLockOpenvideoCarArr", &T::noLockOpenvideoCarArr)
        .method("noLockOpenvideoCar", &T::noLockOpenvideoCar)
        .method("ResetExecution", &T::ResetExecution);
    ClassBuilder<RakipCar>(registry, "RakipCar")
        .base<Component>()
        .field("materials", &RakipCar::materials)
        .field("colors", &RakipCar::colors);
    ClassBuilder<UI_UnActivated>(registry, "UI_UnActivated")
        .base<Component>()
        .field("games", &UI_UnActivated::games)
        .method("UnActivated", &UI_UnActivated::UnActivated);
    ClassBuilder<ChangeState>(registry, "ChangeState")
        .base<Component>()
        .field("Num", &ChangeState::Num);
    ClassBuilder<ColorChange>(registry, "ColorChange")
        .base<Component>()
        .field("rend", &ColorChange::rend)
        .method("RenkDegis", &ColorChange::RenkDegis);
    ClassBuilder<levelislock>(registry, "levelislock")
        .base<Component>()
        .method("islock", &levelislock::islock);
    ClassBuilder<FpsHesapla>(registry, "FpsHesapla").base<Component>();
    ClassBuilder<CameraFollow>(registry, "CameraFollow")
        .base<Component>()
        .field("target", &CameraFollow::target)
        .field("distance", &CameraFollow::distance)
        .field("height", &CameraFollow::height)
        .field("heightDamping", &CameraFollow::heightDamping)
        .field("rotationDamping", &CameraFollow::rotationDamping);
}

}  // namespace curbside
