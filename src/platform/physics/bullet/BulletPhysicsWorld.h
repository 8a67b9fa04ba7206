#pragma once

#include <memory>

#include "platform/base/Math.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/physics/PhysicsTracking.h"
#include "platform/physics/VehiclePhysics.h"

class btActionInterface;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;
struct btVehicleRaycaster;

namespace curbside {

class Engine;
class Collider;
class Rigidbody;

/// The game's physics: Bullet's discrete dynamics world behind the engine's PhysicsWorld.
///
/// What goes in, picked up before every step:
///   - every enabled Rigidbody on an active object is a body: dynamic, or kinematic (it follows
///     its object's transform and pushes dynamic bodies);
///   - its shape is the compound of the solid BoxColliders on its object and on its children
///     (down to the next Rigidbody); its centre of mass is the object's origin;
///   - a collider with no Rigidbody up its parent chain is static; moving its object moves it;
///   - a trigger collider (isTrigger) is a volume with no contact response that reports
///     overlaps; on a body it rides along with the body.
///
/// Each step (Engine calls `step` once per fixed step, after every fixedUpdate):
///   1. new and gone colliders and bodies are taken in / dropped; static and kinematic poses
///      and what the game changed on a body are written into Bullet (a new pose, velocity,
///      angular velocity, mass, isKinematic, Rigidbody::setAtRest);
///   2. Bullet advances by exactly `dt`;
///   3. dynamic bodies' poses go back to their objects' transforms, velocities to their
///      Rigidbody;
///   4. the reactions of the step are delivered to the enabled components of both objects
///      taking part (each collider's own object): onTriggerEnter / onTriggerStay (every step
///      while inside) / onTriggerExit, and onCollisionEnter when two solids start touching.
/// A collider that goes away while inside a trigger (destroyed, deactivated, disabled) gives
/// the survivor its onTriggerExit at once, while the leaving collider still exists.
///
/// The world owns Bullet's and runs the step; its two jobs around the step are classes of
/// their own: SceneMirror (steps 1 and 3) and ReactionDelivery (step 4).
///
/// For vehicle controllers: `makeRaycastVehicle(rigidbody)` (VehiclePhysics), a
/// BulletRaycastVehicle. Beneath it, for code that works on Bullet itself: `dynamicsWorld()`,
/// `bodyOf(rigidbody)`, `addAction(...)` and `makeVehicleRaycaster(...)`; see docs/PHYSICS.md.
/// Include Bullet's headers to use them.
///
/// Lifetime: attach with `engine.setPhysics(&world)`. Detach (`setPhysics(nullptr)`) before
/// the world goes if the engine outlives it. One world serves one engine.
class BulletPhysicsWorld : public PhysicsWorld, public PhysicsTracking, public VehiclePhysics {
  public:
    static constexpr float kGravity = 9.81f;  ///< metres per second squared, down -y

    BulletPhysicsWorld();
    ~BulletPhysicsWorld() override;
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

    void step(Engine& engine, float dt) override;
    float sweepStatics(Vec3 from, Vec3 to, float radius) override;
    bool largeStaticOnLine(Vec3 from, Vec3 to, float minWidth, float minHeight) override;

    // VehiclePhysics.
    std::unique_ptr<RaycastVehicle> makeRaycastVehicle(const Rigidbody& chassis) override;

    /// Bullet's world, for ray tests, constraints and tuning. Objects in it carry this world's
    /// user pointer and user index: leave those alone.
    btDiscreteDynamicsWorld& dynamicsWorld();
    /// The Bullet body of an enabled Rigidbody on an active object, taking in what was enabled
    /// since the last step first (so it works from a component's start). Null if the body does
    /// not take part. The pointer stays the same while the Rigidbody stays enabled and active;
    /// it is freed at the first step after that ends.
    btRigidBody* bodyOf(const Rigidbody& body);
    /// Runs `action` once inside every step (Bullet calls actions after moving the bodies), e.g.
    /// a btRaycastVehicle. The caller owns it. With an `owner`, the action is taken out on its
    /// own when that Rigidbody stops taking part, before its Bullet body is freed.
    void addAction(btActionInterface& action, const Rigidbody* owner = nullptr);
    void removeAction(btActionInterface& action);
    /// Whether `action` runs in the steps (added, and neither removed nor taken out with its
    /// owner).
    bool hasAction(const btActionInterface& action) const;
    /// A wheel raycaster for btRaycastVehicle that hits solids only: triggers (and the chassis
    /// itself, if given) are looked through, so a car over a checkpoint keeps its ground.
    std::unique_ptr<btVehicleRaycaster> makeVehicleRaycaster(const Rigidbody* chassis = nullptr);

    /// The collider a Bullet object (and compound child index, from a contact or a ray hit)
    /// stands for, or null.
    Collider* colliderOf(const btCollisionObject* object, int childIndex = -1) const;

    /// Gravity, default (0, -kGravity, 0).
    void setGravity(Vec3 gravity);
    /// Walks the whole scene again at the next step, for what it cannot have heard about:
    /// colliders moved to another body by re-parenting, or a world attached to an engine that
    /// already ran. A new world does this on its first step by itself.
    void rescan();

    // PhysicsTracking.
    void colliderEnabled(Collider& collider) override;
    void colliderDisabled(Collider& collider) override;
    void bodyEnabled(Rigidbody& body) override;
    void bodyDisabled(Rigidbody& body) override;

    /// Reads true while this world exists, for what may outlive it (a car's vehicle).
    std::shared_ptr<const bool> lifeToken() const { return life_; }

    /// Counts for tools and tests.
    struct Counts {
        int bodies = 0;    ///< Rigidbodies taking part
        int statics = 0;   ///< static solid colliders
        int triggers = 0;  ///< trigger colliders, static or on bodies
        int touching = 0;  ///< collider pairs in contact
        int overlaps = 0;  ///< trigger overlaps
    };
    Counts counts() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

}  // namespace curbside
