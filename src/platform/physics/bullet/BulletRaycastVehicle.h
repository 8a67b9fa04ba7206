#pragma once

#include <memory>

#include "platform/physics/RaycastVehicle.h"

class btRaycastVehicle;
class btRigidBody;
struct btWheelInfo;
struct btVehicleRaycaster;

namespace curbside {

class BulletPhysicsWorld;
class Rigidbody;

/// A RaycastVehicle on Bullet's btRaycastVehicle, its wheel rays cast by a SolidRaycaster. It
/// runs as an action of its world, owned by the chassis' Rigidbody: the world takes it out by
/// itself when that body stops taking part, before the Bullet body is freed, and from then on
/// the vehicle touches nothing of Bullet's but its own wheels. Made by
/// BulletPhysicsWorld::makeRaycastVehicle.
class BulletRaycastVehicle : public RaycastVehicle {
  public:
    /// `body` is the world's Bullet body of `chassis`.
    BulletRaycastVehicle(BulletPhysicsWorld& world, const Rigidbody& chassis, btRigidBody& body);
    /// Takes the vehicle out of its world, if both are still there.
    ~BulletRaycastVehicle() override;
    BulletRaycastVehicle(const BulletRaycastVehicle&) = delete;
    BulletRaycastVehicle& operator=(const BulletRaycastVehicle&) = delete;

    void addWheel(const Wheel& wheel) override;
    int wheelCount() const override;
    WheelState wheel(int index) const override;
    bool attached() const override;
    Vec3 velocity() const override;
    Vec3 forward() const override;
    void setGrip(int wheel, float grip) override;
    void setEngineForce(int wheel, float newtons) override;
    void setBrake(int wheel, float impulse) override;
    void setSteering(int wheel, float radians) override;
    void applyForce(Vec3 newtons) override;

  private:
    /// The wheel of that number, or null (a wheel that was never fitted is left alone).
    btWheelInfo* wheelAt(int index) const;

    BulletPhysicsWorld& world_;
    std::shared_ptr<const bool> worldLife_;  ///< reads false once the world is gone
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

}  // namespace curbside
