/*
 * Each frame blends the pitch and volume of the audio source on the same object between idle and
 * cruise values, by the traffic car's present speed. Without a traffic car or a source it does
 * nothing.
 */
#include "platform/vehicle/TrafficCarSound.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/Traffic.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

void TrafficCarSound::update() {
    auto* car = getComponent<TrafficCar>();
    auto* sound = getComponent<AudioSource>();
    if (!car || !sound) return;
    // A cruiseSpeed of 0 or less avoids the division and leaves the idle note.
    float u = cruiseSpeed > 0 ? std::clamp(car->speed / cruiseSpeed, 0.0f, 1.0f) : 0.0f;
    // By default a car at 7 m/s has u = 0.5, giving pitch 1.0 and volume 0.285.
    sound->pitch = idlePitch + (cruisePitch - idlePitch) * u;
    sound->volume = idleVolume + (cruiseVolume - idleVolume) * u;
    // The effects switch is the player's car's: the street goes quiet with it.
    if (VehicleController* player = VehicleController::lastCreated.get();
        player && player->effectsOff)
        sound->volume = 0;
}

void TrafficCarSound::bind(Registry& registry) {
    ClassBuilder<TrafficCarSound>(registry, "TrafficCarSound")
        .base<Component>()
        .field("idlePitch", &TrafficCarSound::idlePitch)
        .field("cruisePitch", &TrafficCarSound::cruisePitch)
        .field("cruiseSpeed", &TrafficCarSound::cruiseSpeed)
        .field("idleVolume", &TrafficCarSound::idleVolume)
        .field("cruiseVolume", &TrafficCarSound::cruiseVolume);
}

}  // namespace curbside
