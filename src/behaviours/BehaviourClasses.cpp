/*
 * Passes one registry to the static bind of each listed component class, in the order given. A
 * bind such as CarControl's records the class name, its base, its fields and its operations, and
 * that record is what lookups by name depend on. For example, panelScript finds the trial car
 * through the name "carOpenvideoCollider".
 */
#include "behaviours/BehaviourClasses.h"

#include "behaviours/CameraFollow.h"
#include "behaviours/CarControl.h"
#include "behaviours/ChangeState.h"
#include "behaviours/ClickSound.h"
#include "behaviours/ColorChange.h"
#include "behaviours/FpsHesapla.h"
#include "behaviours/RakipCar.h"
#include "behaviours/ReverseHint.h"
#include "behaviours/ShownInModes.h"
#include "behaviours/TrafficLightLamps.h"
#include "behaviours/Turntable.h"
#include "behaviours/UI_UnActivated.h"
#include "behaviours/carOpenvideoCollider.h"
#include "behaviours/levelislock.h"
#include "behaviours/panelScript.h"

namespace curbside {

void registerBehaviourClasses(Registry& registry) {
    panelScript::bind(registry);
    CarControl::bind(registry);
    carOpenvideoCollider::bind(registry);
    RakipCar::bind(registry);
    UI_UnActivated::bind(registry);
    ChangeState::bind(registry);
    ColorChange::bind(registry);
    levelislock::bind(registry);
    FpsHesapla::bind(registry);
    CameraFollow::bind(registry);
    ClickSound::bind(registry);
    TrafficLightLamps::bind(registry);
    Turntable::bind(registry);
    ReverseHint::bind(registry);
    ShownInModes::bind(registry);
}

}  // namespace curbside
