/*
 * Starts a car at the point of its lane nearest to where it was placed, already at cruising speed,
 * and registers its fields by name.
 */
#include "platform/vehicle/TrafficCar.h"

#include "platform/core/Registry.h"

namespace curbside {

void TrafficCar::start() {
    // The lane must have read its waypoints by now; without a lane the set distance stays.
    if (TrafficLane* l = lane.get()) distance = l->distanceOf(transform().position());
    speed = cruiseSpeed;
}

void TrafficCar::bind(Registry& registry) {
    ClassBuilder<TrafficCar>(registry, "TrafficCar")
        .base<Component>()
        .field("lane", &TrafficCar::lane)
        .field("cruiseSpeed", &TrafficCar::cruiseSpeed)
        .field("acceleration", &TrafficCar::acceleration)
        .field("braking", &TrafficCar::braking)
        .field("gap", &TrafficCar::gap)
        .field("carLength", &TrafficCar::carLength)
        .field("distance", &TrafficCar::distance)
        .field("speed", &TrafficCar::speed);
}

}  // namespace curbside
