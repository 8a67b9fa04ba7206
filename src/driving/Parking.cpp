/*
 * Turns physics contacts into a 0 or 1 in the flag array shared through GameController. Stay and
 * exit both go through setFlag, which checks noktaSayisi against the array's size before it
 * writes.
 */
#include "driving/Parking.h"

#include "driving/GameController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace curbside {

void Parking::onTriggerStay(Collider& other) {
    engine().log().info("进入检查区间stay");
    if (other.gameObject().compareTag("Parking")) setFlag(1);
}

void Parking::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Parking")) setFlag(0);
}

void Parking::setFlag(int value) {
    auto& flags = GameController::hepsineGirdi;
    // noktaSayisi is a bound field and may hold any int. With four flags, 3 passes, while 4 and -1
    // go to the error branch and leave the flags unchanged.
    if (noktaSayisi >= 0 && static_cast<std::size_t>(noktaSayisi) < flags.size()) {
        flags[static_cast<std::size_t>(noktaSayisi)] = value;
    } else if (!reported_) {
        reported_ = true;  // a scene fault: said once, not at every physics step
        engine().log().error("Parking \"" + gameObject().name() + "\": checkpoint number " +
                             std::to_string(noktaSayisi) + " is outside 0 to 3");
    }
}

}  // namespace curbside

namespace curbside {

void Parking::bind(Registry& registry) {
    ClassBuilder<Parking>(registry, "Parking")
        .base<Component>()
        .field("noktaSayisi", &Parking::noktaSayisi);
}

}  // namespace curbside
