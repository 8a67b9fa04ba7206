/*
 * Runs Bullet's world one step at a time and passes everything else on to the helpers that share
 * it. In a step the mirror carries scene changes into Bullet, Bullet advances, the mirror carries
 * the results back, and then the reactions go out. The mirror and the reaction delivery work on
 * the same contact tracker, which also supplies the contact counts.
 */
#include "platform/physics/bullet/BulletPhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ContactTracker.h"
#include "platform/physics/bullet/BulletConversions.h"
#include "platform/physics/bullet/BulletRaycastVehicle.h"
#include "platform/physics/bullet/ReactionDelivery.h"
#include "platform/physics/bullet/SceneMirror.h"
#include "platform/physics/bullet/SolidRaycaster.h"
#include "platform/physics/bullet/StaticSweep.h"

namespace curbside {

/// Bullet's world and the two jobs done around its step: the scene's mirror in it, and the
/// reactions read from it. Declared in the order they are made; each goes before what it uses.
struct BulletPhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ContactTracker contacts;
    SceneMirror mirror{world, contacts};
    ReactionDelivery reactions{dispatcher, mirror, contacts};

    Impl() {
        // Set straight on the new world; later changes go through the mirror's setGravity.
        world.setGravity(btVector3(0, -kGravity, 0));
        // Sleeping and static things keep their bounds; what this world moves it updates itself.
        world.setForceUpdateAllAabbs(false);
    }
};

BulletPhysicsWorld::BulletPhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// Vehicles hold this flag through lifeToken. It turns false before impl_ is destroyed, so a
// vehicle that outlives the world knows not to reach back into it.
BulletPhysicsWorld::~BulletPhysicsWorld() {
    *life_ = false;
}

void BulletPhysicsWorld::step(Engine& engine, float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    w.mirror.beforeStep(engine);
    // Exactly one step of dt: no sub-stepping, no interpolation.
    w.world.stepSimulation(dt, 0, dt);
    // Results go back to the scene before any reaction is delivered, so handlers read the poses
    // and velocities of this step.
    w.mirror.afterStep();
    w.reactions.deliverStep();
}

std::unique_ptr<RaycastVehicle> BulletPhysicsWorld::makeRaycastVehicle(const Rigidbody& chassis) {
    // Asking for the body also takes in what was enabled since the last step, which lets a
    // component call this from its start.
    btRigidBody* body = bodyOf(chassis);
    if (!body) return nullptr;
    return std::make_unique<BulletRaycastVehicle>(*this, chassis, *body);
}

btDiscreteDynamicsWorld& BulletPhysicsWorld::dynamicsWorld() {
    return impl_->world;
}

btRigidBody* BulletPhysicsWorld::bodyOf(const Rigidbody& body) {
    return impl_->mirror.bodyOf(body);
}

void BulletPhysicsWorld::addAction(btActionInterface& action, const Rigidbody* owner) {
    impl_->mirror.addAction(action, owner);
}

void BulletPhysicsWorld::removeAction(btActionInterface& action) {
    impl_->mirror.removeAction(action);
}

bool BulletPhysicsWorld::hasAction(const btActionInterface& action) const {
    return impl_->mirror.hasAction(action);
}

std::unique_ptr<btVehicleRaycaster> BulletPhysicsWorld::makeVehicleRaycaster(
    const Rigidbody* chassis) {
    // Looked up once, here: the raycaster gets the chassis' body of this moment. A chassis that
    // does not take part gives null, the same as passing none.
    const btCollisionObject* skip = chassis ? bodyOf(*chassis) : nullptr;
    return std::make_unique<SolidRaycaster>(impl_->world, skip);
}

float BulletPhysicsWorld::sweepStatics(Vec3 from, Vec3 to, float radius) {
    return sweepStaticSolids(impl_->world, from, to, radius);
}

bool BulletPhysicsWorld::largeStaticOnLine(Vec3 from, Vec3 to, float minWidth, float minHeight) {
    return largeStaticSolidOnLine(impl_->world, from, to, minWidth, minHeight);
}

Collider* BulletPhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    // A Bullet object may resolve to no collider, which is passed on as null.
    SceneMirror::ColliderRec* c = impl_->mirror.resolve(object, childIndex);
    return c ? c->collider : nullptr;
}

void BulletPhysicsWorld::setGravity(Vec3 gravity) {
    impl_->mirror.setGravity(gravity);
}

void BulletPhysicsWorld::rescan() {
    impl_->mirror.rescan();
}

void BulletPhysicsWorld::colliderEnabled(Collider& collider) {
    impl_->mirror.colliderEnabled(collider);
}

void BulletPhysicsWorld::colliderDisabled(Collider& collider) {
    // The mirror lets the collider go first and returns its contact id; zero means there is
    // nothing to tell the reactions. This runs inside the collider's onDisable, so it still exists
    // while they handle its leaving.
    if (ContactTracker::Id id = impl_->mirror.colliderDisabled(collider))
        impl_->reactions.colliderLeft(id);
}

void BulletPhysicsWorld::bodyEnabled(Rigidbody& body) {
    impl_->mirror.bodyEnabled(body);
}

void BulletPhysicsWorld::bodyDisabled(Rigidbody& body) {
    impl_->mirror.bodyDisabled(&body);
}

BulletPhysicsWorld::Counts BulletPhysicsWorld::counts() const {
    // The mirror's counts come first, then the two contact counts are written over them from the
    // tracker.
    Counts n = impl_->mirror.counts();
    n.touching = impl_->contacts.touchCount();
    n.overlaps = impl_->contacts.overlapCount();
    return n;
}

}  // namespace curbside
