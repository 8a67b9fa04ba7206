#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btCollisionObject;
class btCollisionWorld;

namespace curbside {

/// A wheel raycaster for btRaycastVehicle that hits solids only. Bullet's default one stops at
/// the first object in the way, so a checkpoint trigger under a car would count as ground and
/// the car would sink through the real road; this one looks through everything without contact
/// response, and through `skip` (the car's own chassis) if given.
class SolidRaycaster : public btVehicleRaycaster {
  public:
    SolidRaycaster(btCollisionWorld& world, const btCollisionObject* skip);

    /// The closest solid body between `from` and `to`, with where and how far along it was hit,
    /// or null (a static solid is a body too; an object that is not one counts as no hit).
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

  private:
    btCollisionWorld& world_;
    const btCollisionObject* skip_;
};

}  // namespace curbside
