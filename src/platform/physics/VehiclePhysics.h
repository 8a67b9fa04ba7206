#pragma once

#include <memory>

namespace curbside {

class RaycastVehicle;
class Rigidbody;

/// What a physics world that simulates cars offers their controllers. A controller finds it as
/// the engine's PhysicsWorld (`dynamic_cast<VehiclePhysics*>(engine().physics())`), as colliders
/// find PhysicsTracking, and never sees what simulates it.
class VehiclePhysics {
  public:
    virtual ~VehiclePhysics() = default;

    /// A raycast vehicle on the body of `chassis`, with no wheels yet, its chassis kept awake
    /// from now on; null if that body does not take part (the Rigidbody not enabled on an active
    /// object). Works from a component's start: what was enabled since the last step is taken
    /// in first.
    virtual std::unique_ptr<RaycastVehicle> makeRaycastVehicle(const Rigidbody& chassis) = 0;
};

}  // namespace curbside
