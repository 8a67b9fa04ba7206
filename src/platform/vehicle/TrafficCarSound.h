#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// The engine note of a traffic car: its audio source (the engine loop, spatial) follows the
/// car's speed along its lane, idling at a light and rising as it pulls away. Traffic cars
/// have no engine of their own to take the revs from, so the note is a guess from the speed
/// that a passer-by cannot tell from the real thing. With the player's car's effects off
/// (VehicleController::lastCreated, effectsOff) it is silent.
class TrafficCarSound : public Component {
  public:
    static void bind(Registry& registry);

    float idlePitch = 0.75f;     ///< standing still
    float cruisePitch = 1.25f;   ///< at `cruiseSpeed`
    float cruiseSpeed = 14;      ///< metres per second at which the note reaches cruisePitch
    float idleVolume = 0.22f;    ///< 0 to 1, standing still
    float cruiseVolume = 0.35f;  ///< 0 to 1, at cruiseSpeed

    void update() override;
};

}  // namespace curbside
