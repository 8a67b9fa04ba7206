#pragma once

namespace curbside {

class Collider;
class Rigidbody;

/// What a physics world hears from the colliders and bodies of the engine it is attached to.
/// Each tells it as it starts and stops taking part (its onEnable / onDisable: waking, enabling,
/// activating, deactivating, destroying), so that the world follows the scene without walking
/// every object each step. A PhysicsWorld that wants this derives from PhysicsTracking too.
///
/// The calls come while the component is still alive: on the way out the world can still hand
/// it to the reactions it owes (a trigger exit for something that disappears while inside).
class PhysicsTracking {
  public:
    virtual ~PhysicsTracking() = default;
    virtual void colliderEnabled(Collider& collider) = 0;
    virtual void colliderDisabled(Collider& collider) = 0;
    virtual void bodyEnabled(Rigidbody& body) = 0;
    virtual void bodyDisabled(Rigidbody& body) = 0;
};

}  // namespace curbside
