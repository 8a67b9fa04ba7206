#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/TrafficLane.h"

namespace curbside {

/// A computer-driven car: keeps its lane at a steady speed, slows to stop behind the car in
/// front, behind the player's car and at red or amber lights, moves on when the way is clear,
/// and turns where the traffic system lets it (TrafficSystem). It is moved by the traffic
/// system, not by physics (its body, if any, should be kinematic).
class TrafficCar : public Component {
  public:
    static void bind(Registry& registry);

    Ref<TrafficLane> lane;
    float cruiseSpeed = 10;  ///< metres per second
    float acceleration = 3;  ///< metres per second squared
    float braking = 8;       ///< metres per second squared
    float gap = 3;           ///< metres kept to the car in front, bumper to bumper
    float carLength = 4.5f;  ///< metres
    float distance = 0;      ///< metres along the lane (set from the position at start)
    float speed = 0;         ///< metres per second now

    void start() override;
};

}  // namespace curbside
