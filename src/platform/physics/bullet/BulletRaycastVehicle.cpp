/*
 * Drives a car through Bullet's btRaycastVehicle, which the world runs as an action in its steps.
 * Settings are written into Bullet's wheel records, and wheel readings come from the same records.
 * Wheel calls are guarded by the index alone; calls that touch the chassis check attached first,
 * because its Bullet body can be freed while this object lives on.
 */
#include "platform/physics/bullet/BulletRaycastVehicle.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/bullet/BulletConversions.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"

namespace curbside {

BulletRaycastVehicle::BulletRaycastVehicle(BulletPhysicsWorld& world, const Rigidbody& chassis,
                                           btRigidBody& body)
    : world_(world), worldLife_(world.lifeToken()) {
    // A car's body never falls asleep: its wheels must feel the road at every step.
    body.setActivationState(DISABLE_DEACTIVATION);
    // The vehicle keeps a plain pointer to the raycaster, so raycaster_ is declared before
    // vehicle_ and is destroyed after it.
    raycaster_ = world.makeVehicleRaycaster(&chassis);
    // Bullet's vehicle takes its tuning per wheel; the one given here it does not read.
    vehicle_ = std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), &body,
                                                  raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
    world.addAction(*vehicle_, &chassis);
}

BulletRaycastVehicle::~BulletRaycastVehicle() {
    // The flag is tested before world_ is used, since that reference dangles once the world is
    // gone. The action must come out here, as vehicle_ is freed right after.
    if (*worldLife_) world_.removeAction(*vehicle_);
}

void BulletRaycastVehicle::addWheel(const Wheel& wheel) {
    // What is not set below, such as the largest suspension force, keeps Bullet's default.
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = wheel.stiffness;
    tuning.m_suspensionCompression = wheel.compression;
    tuning.m_suspensionDamping = wheel.damping;
    tuning.m_maxSuspensionTravelCm = wheel.maxTravelCm;
    tuning.m_frictionSlip = wheel.grip;
    btWheelInfo& info =
        vehicle_->addWheel(toBt(wheel.mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                           wheel.restLength, wheel.radius, tuning, wheel.front);
    // Bullet's tuning has no roll influence, so it is set on the fitted wheel. The reference holds
    // only until the next wheel is added, which may move the array.
    info.m_rollInfluence = wheel.rollInfluence;
}

int BulletRaycastVehicle::wheelCount() const {
    return vehicle_->getNumWheels();
}

btWheelInfo* BulletRaycastVehicle::wheelAt(int index) const {
    // With four wheels, 0 to 3 pass while -1 and 4 give null.
    if (index < 0 || index >= vehicle_->getNumWheels()) return nullptr;
    return &vehicle_->getWheelInfo(index);
}

RaycastVehicle::WheelState BulletRaycastVehicle::wheel(int index) const {
    const btWheelInfo* w = wheelAt(index);
    // An unknown wheel reads as the default state: all zero but skid, which is 1.
    if (!w) return {};
    return {static_cast<float>(w->m_raycastInfo.m_suspensionLength),
            static_cast<float>(w->m_rotation), static_cast<float>(w->m_steering),
            static_cast<float>(w->m_skidInfo)};
}

bool BulletRaycastVehicle::attached() const {
    // The order matters: world_ may be asked only while it exists.
    return *worldLife_ && world_.hasAction(*vehicle_);
}

Vec3 BulletRaycastVehicle::velocity() const {
    return attached() ? fromBt(vehicle_->getRigidBody()->getLinearVelocity()) : Vec3{};
}

Vec3 BulletRaycastVehicle::forward() const {
    return attached() ? fromBt(vehicle_->getForwardVector()) : Vec3::forward();
}

void BulletRaycastVehicle::setGrip(int wheel, float grip) {
    if (btWheelInfo* w = wheelAt(wheel)) w->m_frictionSlip = grip;
}

void BulletRaycastVehicle::setEngineForce(int wheel, float newtons) {
    // Bullet takes the value first and the wheel second; swapped, the arguments would still
    // compile.
    if (wheelAt(wheel)) vehicle_->applyEngineForce(newtons, wheel);
}

void BulletRaycastVehicle::setBrake(int wheel, float impulse) {
    if (wheelAt(wheel)) vehicle_->setBrake(impulse, wheel);
}

void BulletRaycastVehicle::setSteering(int wheel, float radians) {
    if (wheelAt(wheel)) vehicle_->setSteeringValue(radians, wheel);
}

void BulletRaycastVehicle::applyForce(Vec3 newtons) {
    // Bullet clears the force after the step, so a lasting push has to be applied again for each
    // one.
    if (attached()) vehicle_->getRigidBody()->applyCentralForce(toBt(newtons));
}

}  // namespace curbside
