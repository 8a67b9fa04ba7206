#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"

namespace curbside {

class BoxCollider;
class Collider;
class Component;
class Engine;
class GameObject;
class Rigidbody;

/// The scene's colliders and bodies as Bullet has them: BulletPhysicsWorld's first job. It hears
/// of colliders and bodies as they start and stop taking part, and keeps one record of each in
/// the order it took them in (that order is every pass's order, and the records' ids are the
/// contact tracker's). Before each step it takes in and drops what changed and writes what the
/// game changed into Bullet; after the step it writes the dynamic bodies' poses and velocities
/// back. See BulletPhysicsWorld for what goes in as what.
///
/// A dropped record stays until the next step's purge, so that reactions already queued can
/// still look at it; an id the mirror forgets without a word (a collider that went without
/// telling) it takes out of the contact tracker at once.
class SceneMirror {
  public:
    struct BodyRec;

    /// A box as Bullet gets it: half extents, and its pose in the frame of its body (or the
    /// world).
    struct Geometry {
        Vec3 half;
        Vec3 origin;
        Quat rot;
        bool odd = false;  ///< the collider's size had a side of zero or less, or not a number
    };

    /// What a collider's geometry is made from: its size and centre, and the local transforms
    /// up its parent chain (above its body's object only the scales count, as the body moves).
    /// Most colliders never change, and comparing these is far cheaper than rebuilding the
    /// geometry.
    struct Inputs {
        struct Link {
            Vec3 pos;
            Quat rot;
            Vec3 scale;
        };
        const GameObject* top = nullptr;
        Vec3 size, center;
        std::vector<Link> chain;
    };

    /// One collider taking part. Records live until the first step after they are dropped, so
    /// that reactions queued for delivery can still look at them.
    struct ColliderRec {
        ContactTracker::Id serial = 0;  ///< order of taking in; orders every pair and reaction
        Collider* collider = nullptr;
        BoxCollider* box = nullptr;
        std::shared_ptr<bool> life;
        GameObject* object = nullptr;
        BodyRec* body = nullptr;  ///< null: static
        bool trigger = false;
        bool dropped = false;
        bool reported = false;  ///< its odd size has been logged
        Geometry geom;          ///< as Bullet has it
        Inputs inputs;          ///< what geom was made from
        std::unique_ptr<btBoxShape> shape;
        /// A static solid (a btRigidBody) or a trigger; a body's solids are children of its
        /// compound.
        std::unique_ptr<btCollisionObject> own;
        /// Its body's velocity as the step's touches were read (zero for a static), m/s: what a
        /// collision it starts this step is told, whatever its handlers change before it is
        /// heard.
        Vec3 touchVelocity;
    };

    /// One Rigidbody taking part.
    struct BodyRec {
        std::uint64_t serial = 0;
        Rigidbody* rb = nullptr;
        std::shared_ptr<bool> life;
        GameObject* object = nullptr;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<ColliderRec*> solids;  ///< in compound child order
        std::vector<ColliderRec*> triggers;
        bool dropped = false;
        bool dirty = true;  ///< shape, mass or kind to be rebuilt
        bool inWorld = false;
        bool kinematic = false;
        float massRead = 0;  ///< Rigidbody::mass as last seen
        float massUsed = 1;
        int rest = 0;
        Vec3 pos;  ///< the object's world pose as Bullet has it
        Quat rot;
        Vec3 vel, angVel;  ///< as last written to (or taken from) the Rigidbody
        btVector3 impactVelocity{0, 0, 0};
    };

    /// Mirrors into `world`; forgets ids in `contacts`. Both outlive the mirror.
    SceneMirror(btDiscreteDynamicsWorld& world, ContactTracker& contacts);
    /// Takes everything it put into the world out again.
    ~SceneMirror();
    SceneMirror(const SceneMirror&) = delete;
    SceneMirror& operator=(const SceneMirror&) = delete;

    /// Before Bullet's step: takes in and drops, then writes what the game changed on bodies
    /// and static colliders.
    void beforeStep(Engine& engine);
    /// After it: dynamic bodies' poses go back to their transforms, velocities to their
    /// Rigidbody.
    void afterStep();

    /// Takes in what was enabled since the last step (and the whole scene after `rescan`).
    void refresh(Engine& engine);
    /// Walks the whole scene again at the next refresh.
    void rescan() { fullScan_ = true; }

    void colliderEnabled(Collider& collider);
    /// Takes a collider out of Bullet. Returns its id, whose pairs end now, or 0 if it did not
    /// take part.
    ContactTracker::Id colliderDisabled(Collider& collider);
    void bodyEnabled(Rigidbody& body);
    /// `body` is only a key here: it may already be gone.
    void bodyDisabled(const Rigidbody* body);

    /// See BulletPhysicsWorld::bodyOf.
    btRigidBody* bodyOf(const Rigidbody& body);
    /// See BulletPhysicsWorld::addAction.
    void addAction(btActionInterface& action, const Rigidbody* owner);
    void removeAction(btActionInterface& action);
    bool hasAction(const btActionInterface& action) const;
    void setGravity(Vec3 gravity);

    /// The record a Bullet object (and compound child index) stands for, or null (not one of
    /// this mirror's objects, or dropped).
    ColliderRec* resolve(const btCollisionObject* object, int childIndex) const;
    /// The record behind an id the contact tracker hands back. Records are kept in the order of
    /// their ids, and one that was dropped stays until the next step's purge, so every id queued
    /// for delivery is found.
    ColliderRec& record(ContactTracker::Id serial) const;

    /// Bodies, static solids and triggers taking part (touching and overlaps left at zero).
    BulletPhysicsWorld::Counts counts() const;

  private:
    struct ActionEntry {
        btActionInterface* action;
        const Rigidbody* owner;
    };

    void log(const std::string& text);
    BodyRec* findOwner(const GameObject& o) const;
    static bool takesPart(const Component& c);
    void addBody(Rigidbody& rb);
    float checkedMass(const Rigidbody& rb);
    void addCollider(Collider& c);
    void attach(ColliderRec& c, BodyRec* body);
    void detach(ColliderRec& c);
    /// Half extents and pose of a collider's box in the frame of `top` (its body's object, or
    /// the world when null). Positions in a body's frame carry the body's scale already.
    Geometry geometry(ColliderRec& c, const GameObject* top);
    /// The Bullet object of a static solid or a trigger.
    void makeOwn(ColliderRec& c);
    void purge();
    void rebuild(BodyRec& b);
    void syncBodies();
    void syncStatics();
    void writeBack();
    /// Takes a collider out of Bullet. Its record stays (until the next purge) with its body,
    /// for the reactions already queued; its body's compound is rebuilt without it.
    void drop(ColliderRec& rec);
    /// Drops a collider, owing no one an exit.
    void forget(ColliderRec& rec);

    btDiscreteDynamicsWorld& world_;
    ContactTracker& contacts_;
    btSphereShape placeholder_{0.05f};  ///< the shape of a body without solids (meets nothing)

    Engine* engine_ = nullptr;
    bool fullScan_ = true;
    std::uint64_t nextSerial_ = 1;

    std::vector<std::unique_ptr<ColliderRec>> colliders_;  ///< serial order
    std::vector<std::unique_ptr<BodyRec>> bodies_;         ///< serial order
    std::unordered_map<const Collider*, ColliderRec*> colliderIndex_;
    std::unordered_map<const Rigidbody*, BodyRec*> bodyIndex_;
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject_;
    std::vector<Ref<Collider>> pendingColliders_;
    std::vector<Ref<Rigidbody>> pendingBodies_;
    std::vector<ColliderRec*> rehome_;
    std::vector<ActionEntry> actions_;
};

}  // namespace curbside
