#include "behaviours/Turntable.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace curbside {

void Turntable::start() {
    from_ = transform().localRotation();
}

void Turntable::update() {
    // From the rotation it started with by the angle turned so far, kept below a turn: no error
    // builds up however long the menu stays open.
    turned_ = std::fmod(turned_ + degreesPerSecond * engine().deltaTime(), 360.0f);
    transform().setLocalRotation(Quat::euler({0, turned_, 0}) * from_);
}

void Turntable::bind(Registry& registry) {
    ClassBuilder<Turntable>(registry, "Turntable")
        .base<Component>()
        .field("degreesPerSecond", &Turntable::degreesPerSecond);
}

}  // namespace curbside
