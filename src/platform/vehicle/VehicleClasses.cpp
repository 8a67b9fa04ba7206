/*
 * Passes one Registry through the static bind of each vehicle class in turn, so that the fields
 * and methods a class such as VehicleController declares in its own bind are entered there; no
 * state is kept between the calls.
 */
#include "platform/vehicle/VehicleClasses.h"

#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CrashEffects.h"
#include "platform/vehicle/TouchControls.h"
#include "platform/vehicle/Traffic.h"
#include "platform/vehicle/TrafficCarSound.h"
#include "platform/vehicle/TyreEffects.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

void registerVehicleClasses(Registry& registry) {
    CarCamera::bind(registry);
    CameraManager::bind(registry);
    CrashEffects::bind(registry);
    TouchPedal::bind(registry);
    TouchSteeringWheel::bind(registry);
    TrafficLane::bind(registry);
    TrafficCar::bind(registry);
    TrafficLight::bind(registry);
    TrafficSystem::bind(registry);
    TrafficCarSound::bind(registry);
    TyreEffects::bind(registry);
    VehicleController::bind(registry);
}

}  // namespace curbside
