/*
 * Runs a light's colour from its own clock, which starts at `offset` and gains one fixed step per
 * physics step; the state is worked out afresh from the clock each time.
 */
#include "platform/vehicle/TrafficLight.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

void TrafficLight::start() {
    if (TrafficLane* l = lane.get()) stopAt = l->distanceOf(transform().position());
    clock_ = offset;
    updateState();
}

void TrafficLight::fixedUpdate() {
    clock_ += Engine::kFixedStep;
    updateState();
}

void TrafficLight::updateState() {
    double cycle = double(greenTime) + amberTime + redTime;
    double t = cycle > 0 ? std::fmod(clock_, cycle) : 0;
    // With 8, 2 and 8 seconds the cycle is 18: a clock of 27 gives t = 9, which is past green and
    // before 10, so amber.
    state_ = t < greenTime ? Green : t < double(greenTime) + amberTime ? Amber : Red;
}

void TrafficLight::bind(Registry& registry) {
    ClassBuilder<TrafficLight>(registry, "TrafficLight")
        .base<Component>()
        .field("lane", &TrafficLight::lane)
        .field("greenTime", &TrafficLight::greenTime)
        .field("amberTime", &TrafficLight::amberTime)
        .field("redTime", &TrafficLight::redTime)
        .field("offset", &TrafficLight::offset);
}

}  // namespace curbside
