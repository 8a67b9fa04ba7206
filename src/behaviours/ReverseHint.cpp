/*
 * Times how long the car stands with the gas held and shows a tip when the time is reached. The
 * timer and the shown flag reset at different speeds: with the defaults, 5 km/h restarts the timer
 * but does not allow a second tip.
 */
#include "behaviours/ReverseHint.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "services/Constant.h"

namespace curbside {

void ReverseHint::start() {
    car_ = getComponent<VehicleController>();
}

void ReverseHint::update() {
    const VehicleController* car = car_;
    if (!car) return;
    if (car->speedKmh > movedAbove) shown_ = false;
    bool pushing = car->gasInput > 0.5f && car->brakeInput < 0.1f && car->handbrakeInput < 0.5f;
    // The time must be unbroken: after 2.9 s, one frame off the gas starts it again from 0.
    stalled_ = pushing && car->speedKmh < stillBelow ? stalled_ + engine().deltaTime() : 0.0f;
    if (stalled_ >= after && !shown_) {
        shown_ = true;
        show();
    }
}

void ReverseHint::show() {
    Constant* host = Constant::instance.get();
    if (!host) return;
    const std::string* text = LocalizationManager::GetInstance(engine()).GetValue("tip.reverse");
    host->showTip(text ? *text : std::string("按住刹车倒车"));
}

void ReverseHint::bind(Registry& registry) {
    ClassBuilder<ReverseHint>(registry, "ReverseHint")
        .base<Component>()
        .field("after", &ReverseHint::after)
        .field("stillBelow", &ReverseHint::stillBelow)
        .field("movedAbove", &ReverseHint::movedAbove);
}

}  // namespace curbside
