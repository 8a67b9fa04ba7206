#include "platform/physics/bullet/BulletPhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletConversions.h"
#include "platform/physics/bullet/SolidRaycaster.h"
#include "platform/physics/bullet/StaticSweep.h"

namespace curbside {

namespace {

// Collision filter groups and what each meets. Static things never meet static or kinematic
// things (no one would hear about it); triggers never meet triggers.
constexpr int kDynamic = 1 << 0;
constexpr int kStatic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kStaticTrigger = 1 << 3;
constexpr int kBodyTrigger = 1 << 4;
constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticMask = kDynamic | kBodyTrigger;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic;
constexpr int kBodyTriggerMask = kDynamic | kStatic | kKinematic;

// The user index of the Bullet objects this world makes says what their user pointer is.
constexpr int kColliderTag = 0x436c6472;  // a ColliderRec: a static solid or a trigger
constexpr int kBodyTag = 0x426f6479;      // a BodyRec: a Rigidbody's compound

constexpr float kMinHalfExtent = 0.0005f;  // a sliver of 1 mm
constexpr float kMaxHalfExtent = 1.0e4f;   // 20 km across is more than any level
constexpr float kMaxMargin = 0.04f;        // Bullet's default collision margin

Vec3 scaled(Vec3 a, Vec3 s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}

// Changes are seen by comparing bits: a NaN the game wrote counts as one change, not one per step.
bool same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool same(Vec3 a, Vec3 b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
bool same(Quat a, Quat b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w);
}

Vec3 lossyScale(const GameObject& o) {
    Vec3 s = o.transform().localScale();
    for (auto* p = o.parent(); p; p = p->parent())
        s = scaled(s, p->transform().localScale());
    return s;
}

/// An object's frame seen from `top` (the object itself or an ancestor; null: the world),
/// built with Transform's own rule (a child sits at parentPosition + parentRotation *
/// (parentLossyScale * localPosition)), so it agrees with Transform::position().
struct Frame {
    Vec3 pos;
    Quat rot;
    Vec3 lossy = Vec3::one();
};

Frame frameIn(const GameObject& o, const GameObject* top) {
    if (&o == top) return {{}, {}, lossyScale(o)};
    const Transform& t = o.transform();
    const GameObject* parent = o.parent();
    if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
    Frame f = frameIn(*parent, top);
    return {f.pos + f.rot * scaled(f.lossy, t.localPosition()), f.rot * t.localRotation(),
            scaled(f.lossy, t.localScale())};
}

/// A box as Bullet gets it: half extents, and its pose in the frame of its body (or the world).
struct Geometry {
    Vec3 half;
    Vec3 origin;
    Quat rot;
    bool odd = false;  ///< the collider's size had a side of zero or less, or not a number
};
bool same(const Geometry& a, const Geometry& b) {
    return same(a.half, b.half) && same(a.origin, b.origin) && same(a.rot, b.rot);
}

float clampHalf(float h) {
    h = std::fabs(h);
    if (!(h >= kMinHalfExtent)) return kMinHalfExtent;  // also NaN
    return std::min(h, kMaxHalfExtent);
}

btTransform toBt(const Geometry& g) {
    return toBt(g.origin, g.rot);
}

std::unique_ptr<btBoxShape> makeBox(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps the margin inside the box; a sliver needs a thinner one.
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(kMaxMargin, smallest * 0.5f));
    return box;
}

std::string number(float f) {
    std::string s = std::to_string(f);
    if (s.find('.') == std::string::npos) return s;  // inf, nan
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string describe(Vec3 v) {
    return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

/// Active in the hierarchy right now, parents included: while a parent is being switched off
/// its children still read active until their turn comes.
bool reallyActive(const GameObject& o) {
    if (o.destroyPending()) return false;
    for (const GameObject* p = &o; p; p = p->parent())
        if (!p->activeInHierarchy()) return false;
    return true;
}

/// Calls `f` on every enabled component of `o`, as long as `o` stays around.
template <class F>
void deliverTo(GameObject& o, F&& f) {
    if (!reallyActive(o)) return;
    std::shared_ptr<bool> life = o.lifeToken();
    for (std::size_t i = 0; *life && i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (c->isActiveAndEnabled()) f(*c);
    }
}

}  // namespace

// -----------------------------------------------------------------------------------------------
// Records

namespace {

struct BodyRec;

/// What a collider's geometry is made from: its size and centre, and the local transforms up
/// its parent chain (above its body's object only the scales count, as the body moves). Most
/// colliders never change, and comparing these is far cheaper than rebuilding the geometry.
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

/// One collider taking part. Records live until the first step after they are dropped, so that
/// reactions queued for delivery can still look at them.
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
    /// A static solid (a btRigidBody) or a trigger; a body's solids are children of its compound.
    std::unique_ptr<btCollisionObject> own;
    /// Its body's velocity as the step's touches were read (zero for a static), m/s: what a
    /// collision it starts this step is told, whatever its handlers change before it is heard.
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

struct ActionEntry {
    btActionInterface* action;
    const Rigidbody* owner;
};

}  // namespace

struct BulletPhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape placeholder{0.05f};  ///< the shape of a body without solids (it meets nothing)

    Engine* engine = nullptr;
    bool fullScan = true;
    std::uint64_t nextSerial = 1;

    std::vector<std::unique_ptr<ColliderRec>> colliders;  ///< serial order
    std::vector<std::unique_ptr<BodyRec>> bodies;         ///< serial order
    std::unordered_map<const Collider*, ColliderRec*> colliderIndex;
    std::unordered_map<const Rigidbody*, BodyRec*> bodyIndex;
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject;
    std::vector<Ref<Collider>> pendingColliders;
    std::vector<Ref<Rigidbody>> pendingBodies;
    std::vector<ColliderRec*> rehome;
    std::vector<ActionEntry> actions;

    ContactTracker contacts;

    Impl() {
        world.setGravity(btVector3(0, -kGravity, 0));
        // Sleeping and static things keep their bounds; what this world moves it updates itself.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& a : actions)
            world.removeAction(a.action);
        for (auto& c : colliders)
            if (c->own) world.removeCollisionObject(c->own.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
    }

    void log(const std::string& text) {
        if (engine) engine->log().error(text);
    }

    // --- taking in and dropping ---------------------------------------------------------------

    BodyRec* findOwner(const GameObject& o) const {
        for (const GameObject* p = &o; p; p = p->parent()) {
            auto it = bodyByObject.find(p);
            if (it != bodyByObject.end()) return it->second;
        }
        return nullptr;
    }

    static bool takesPart(const Component& c) {
        return c.alive() && c.isActiveAndEnabled() && !c.gameObject().destroyPending();
    }

    void refresh(Engine& e) {
        engine = &e;
        if (fullScan) {
            fullScan = false;
            pendingBodies.clear();
            pendingColliders.clear();
            for (auto& c : colliders)
                if (!c->dropped) rehome.push_back(c.get());
            for (std::size_t i = 0; i < e.objects().size(); ++i) {
                GameObject& o = *e.objects()[i];
                if (!o.alive() || !o.activeInHierarchy() || o.destroyPending()) continue;
                for (auto& c : o.components()) {
                    if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                        pendingBodies.emplace_back(rb);
                    else if (auto* col = dynamic_cast<Collider*>(c.get()))
                        pendingColliders.emplace_back(col);
                }
            }
        }
        // Bodies first, so the colliders that come with them find them.
        for (std::size_t i = 0; i < pendingBodies.size(); ++i)
            if (Rigidbody* rb = pendingBodies[i].get()) addBody(*rb);
        pendingBodies.clear();
        for (std::size_t i = 0; i < pendingColliders.size(); ++i)
            if (Collider* c = pendingColliders[i].get()) addCollider(*c);
        pendingColliders.clear();
        for (auto& c : colliders) {
            if (c->dropped) continue;
            if (!*c->life) {
                forget(*c);  // went without a word (it never should): no exit owed to a ghost
                continue;
            }
            if (c->collider->isTrigger != c->trigger) rehome.push_back(c.get());
        }
        for (auto& b : bodies)
            if (!b->dropped && !*b->life) bodyGone(b->rb);
        for (std::size_t i = 0; i < rehome.size(); ++i) {
            ColliderRec* c = rehome[i];
            if (c->dropped) continue;
            BodyRec* owner = findOwner(*c->object);
            if (owner == c->body && c->trigger == c->collider->isTrigger) continue;
            detach(*c);
            attach(*c, owner);
        }
        rehome.clear();
    }

    void addBody(Rigidbody& rb) {
        if (!takesPart(rb) || bodyIndex.contains(&rb)) return;
        GameObject& o = rb.gameObject();
        if (bodyByObject.contains(&o)) return;  // one body per object: the first one counts
        auto rec = std::make_unique<BodyRec>();
        BodyRec& b = *rec;
        b.serial = nextSerial++;
        b.rb = &rb;
        b.life = rb.lifeToken();
        b.object = &o;
        b.body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &placeholder));
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodyTag);
        b.kinematic = rb.isKinematic;
        b.massRead = rb.mass;
        b.massUsed = checkedMass(rb);
        b.rest = rb.restRequests();
        Frame f = frameIn(o, nullptr);
        b.pos = f.pos;
        b.rot = f.rot;
        btTransform t = toBt(f.pos, f.rot);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        b.vel = rb.velocity;
        b.angVel = rb.angularVelocity;
        b.body->setLinearVelocity(toBt(b.vel));
        b.body->setAngularVelocity(toBt(b.angVel));
        bodyIndex[&rb] = &b;
        bodyByObject[&o] = &b;
        bodies.push_back(std::move(rec));
        // Colliders already in below this object now belong to it.
        std::vector<const GameObject*> tree{&o};
        for (std::size_t i = 0; i < tree.size(); ++i) {
            for (auto& c : tree[i]->components())
                if (auto* col = dynamic_cast<Collider*>(c.get())) {
                    auto it = colliderIndex.find(col);
                    if (it != colliderIndex.end()) rehome.push_back(it->second);
                }
            for (auto* child : tree[i]->children())
                tree.push_back(child);
        }
    }

    float checkedMass(const Rigidbody& rb) {
        if (rb.mass > 0 && std::isfinite(rb.mass)) return rb.mass;
        log("physics: Rigidbody on \"" + rb.gameObject().name() + "\" has mass " + number(rb.mass) +
            "; it is simulated as 1 kg");
        return 1;
    }

    void addCollider(Collider& c) {
        if (!takesPart(c) || colliderIndex.contains(&c)) return;
        auto rec = std::make_unique<ColliderRec>();
        ColliderRec& r = *rec;
        r.serial = nextSerial++;
        r.collider = &c;
        r.box = dynamic_cast<BoxCollider*>(&c);
        r.life = c.lifeToken();
        r.object = &c.gameObject();
        colliderIndex[&c] = &r;
        colliders.push_back(std::move(rec));
        attach(r, findOwner(*r.object));
    }

    void attach(ColliderRec& c, BodyRec* body) {
        c.body = body;
        c.trigger = c.collider->isTrigger;
        if (body && !c.trigger) {
            body->solids.push_back(&c);
            body->dirty = true;
            return;
        }
        if (body) body->triggers.push_back(&c);
        makeOwn(c);
    }

    void detach(ColliderRec& c) {
        if (c.own) {
            world.removeCollisionObject(c.own.get());
            c.own.reset();
        }
        if (c.body) {
            std::erase(c.body->solids, &c);
            std::erase(c.body->triggers, &c);
            if (!c.trigger) c.body->dirty = true;
        }
        c.body = nullptr;
    }

    // Another kind of collider counts as a 1 m box.
    static Vec3 sizeOf(const ColliderRec& c) { return c.box ? c.box->size : Vec3::one(); }
    static Vec3 centerOf(const ColliderRec& c) { return c.box ? c.box->center : Vec3{}; }

    /// Whether a collider's geometry may have changed since it was last looked at (in the frame
    /// of `top`); notes the new inputs if so.
    static bool inputsChanged(ColliderRec& c, const GameObject* top) {
        Inputs& in = c.inputs;
        Vec3 size = sizeOf(c), center = centerOf(c);
        bool changed = in.top != top || !same(in.size, size) || !same(in.center, center);
        std::size_t i = 0;
        bool below = true;  // below top the whole pose counts
        for (const GameObject* o = c.object; o && !changed; o = o->parent(), ++i) {
            if (o == top) below = false;
            const Transform& t = o->transform();
            changed = i >= in.chain.size() || !same(in.chain[i].scale, t.localScale()) ||
                      (below && (!same(in.chain[i].pos, t.localPosition()) ||
                                 !same(in.chain[i].rot, t.localRotation())));
        }
        if (!changed && i == in.chain.size()) return false;
        in.top = top;
        in.size = size;
        in.center = center;
        in.chain.clear();
        for (const GameObject* o = c.object; o; o = o->parent()) {
            const Transform& t = o->transform();
            in.chain.push_back({t.localPosition(), t.localRotation(), t.localScale()});
        }
        return true;
    }

    /// Half extents and pose of a collider's box in the frame of `top` (its body's object, or
    /// the world when null). Positions in a body's frame carry the body's scale already.
    Geometry geometry(ColliderRec& c, const GameObject* top) {
        Frame f = frameIn(*c.object, top);
        Vec3 size = sizeOf(c), center = centerOf(c);
        Geometry g;
        Vec3 s = scaled(size, f.lossy);
        g.half = {clampHalf(s.x * 0.5f), clampHalf(s.y * 0.5f), clampHalf(s.z * 0.5f)};
        g.origin = f.pos + f.rot * scaled(f.lossy, center);
        g.rot = f.rot;
        g.odd = !(size.x > 0 && size.y > 0 && size.z > 0 && std::isfinite(size.x) &&
                  std::isfinite(size.y) && std::isfinite(size.z));
        if (g.odd && !c.reported) {
            c.reported = true;
            log("physics: BoxCollider on \"" + c.object->name() + "\" has size " + describe(size) +
                "; each side counts as its absolute value, at least 1 mm");
        }
        return g;
    }

    /// The Bullet object of a static solid or a trigger.
    void makeOwn(ColliderRec& c) {
        const GameObject* top = c.body ? c.body->object : nullptr;
        inputsChanged(c, top);
        c.geom = geometry(c, top);
        c.shape = makeBox(c.geom.half);
        if (c.trigger) {
            c.own = std::make_unique<btCollisionObject>();
            c.own->setCollisionShape(c.shape.get());
            int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                        (c.body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                : btCollisionObject::CF_STATIC_OBJECT);
            c.own->setCollisionFlags(flags);
        } else {
            c.own = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(0, nullptr, c.shape.get()));
        }
        c.own->setUserPointer(&c);
        c.own->setUserIndex(kColliderTag);
        c.own->setWorldTransform(c.body ? c.body->body->getWorldTransform() * toBt(c.geom)
                                        : toBt(c.geom));
        if (c.trigger) {
            world.addCollisionObject(c.own.get(), c.body ? kBodyTrigger : kStaticTrigger,
                                     c.body ? kBodyTriggerMask : kStaticTriggerMask);
            // A trigger on a body moves every step; a static one only when its object does.
            c.own->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        } else {
            // One only cameras meet pairs with nothing; the sweep still finds it.
            world.addRigidBody(static_cast<btRigidBody*>(c.own.get()), kStatic,
                               c.collider->cameraOnly ? 0 : kStaticMask);
        }
    }

    void purge() {
        for (auto& c : colliders)
            if (c->dropped) detach(*c);
        std::erase_if(colliders, [](const auto& c) { return c->dropped; });
        for (auto& b : bodies)
            if (b->dropped && b->inWorld) world.removeRigidBody(b->body.get());
        std::erase_if(bodies, [](const auto& b) { return b->dropped; });
    }

    // --- before the step ----------------------------------------------------------------------

    void rebuild(BodyRec& b) {
        // Between steps (bodyOf from a handler) parts may have gone since the last purge.
        auto gone = [](const ColliderRec* c) { return c->dropped; };
        std::erase_if(b.solids, gone);
        std::erase_if(b.triggers, gone);
        btRigidBody& body = *b.body;
        if (b.inWorld) world.removeRigidBody(&body);
        bool wasKinematic = body.isKinematicObject();
        body.setCollisionShape(&placeholder);
        b.compound.reset();
        if (!b.solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
            for (ColliderRec* s : b.solids) {
                inputsChanged(*s, b.object);
                s->geom = geometry(*s, b.object);
                s->shape = makeBox(s->geom.half);
                b.compound->addChildShape(toBt(s->geom), s->shape.get());
            }
            body.setCollisionShape(b.compound.get());
        }
        int group = b.kinematic ? kKinematic : kDynamic;
        int mask = b.kinematic ? kKinematicMask : kDynamicMask;
        if (b.solids.empty()) group = mask = 0;
        if (b.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(b.massUsed, inertia);
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(b.massUsed, inertia);
        }
        body.updateInertiaTensor();
        world.addRigidBody(&body, group, mask);
        if (b.kinematic)
            body.forceActivationState(DISABLE_DEACTIVATION);
        else if (wasKinematic)
            body.forceActivationState(ACTIVE_TAG);
        else
            body.activate(true);
        b.inWorld = true;
        b.dirty = false;
    }

    void syncBodies() {
        for (auto& rec : bodies) {
            BodyRec& b = *rec;
            if (b.dropped) continue;
            Rigidbody& rb = *b.rb;
            btRigidBody& body = *b.body;
            if (rb.isKinematic != b.kinematic) {
                b.kinematic = rb.isKinematic;
                b.dirty = true;
            }
            bool massChanged = !same(rb.mass, b.massRead);
            if (massChanged) {
                b.massRead = rb.mass;
                b.massUsed = checkedMass(rb);
            }
            for (ColliderRec* s : b.solids)
                if (inputsChanged(*s, b.object) && !same(geometry(*s, b.object), s->geom))
                    b.dirty = true;
            if (b.dirty) {
                rebuild(b);
            } else if (massChanged && !b.kinematic) {
                btVector3 inertia(0, 0, 0);
                body.getCollisionShape()->calculateLocalInertia(b.massUsed, inertia);
                body.setMassProps(b.massUsed, inertia);
                body.updateInertiaTensor();
                body.activate(true);
            }

            Frame f = frameIn(*b.object, nullptr);
            bool rest = rb.restRequests() != b.rest;
            bool moved = !same(f.pos, b.pos) || !same(f.rot, b.rot);
            if (rest || moved || b.kinematic) {
                btTransform t = toBt(f.pos, f.rot);
                body.setWorldTransform(t);
                // A kinematic body's velocity comes from where it was a step ago; a teleport
                // has none.
                if (!b.kinematic || rest) body.setInterpolationWorldTransform(t);
                b.pos = f.pos;
                b.rot = f.rot;
                if (rest || moved) body.activate(true);
            }
            if (rest) {
                b.rest = rb.restRequests();
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
                body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
                body.clearForces();
                b.vel = b.angVel = {};
            }
            if (!b.kinematic) {
                if (!same(rb.velocity, b.vel)) {
                    b.vel = rb.velocity;
                    body.setLinearVelocity(toBt(b.vel));
                    body.activate(true);
                }
                if (!same(rb.angularVelocity, b.angVel)) {
                    b.angVel = rb.angularVelocity;
                    body.setAngularVelocity(toBt(b.angVel));
                    body.activate(true);
                }
            }
            b.impactVelocity = body.getLinearVelocity();
            // Triggers ride along.
            const btTransform& bodyPose = body.getWorldTransform();
            for (ColliderRec* t : b.triggers) {
                if (inputsChanged(*t, b.object)) {
                    Geometry g = geometry(*t, b.object);
                    if (!same(g.half, t->geom.half)) {
                        t->shape = makeBox(g.half);
                        t->own->setCollisionShape(t->shape.get());
                    }
                    t->geom = g;
                }
                t->own->setWorldTransform(bodyPose * toBt(t->geom));
            }
        }
    }

    void syncStatics() {
        for (auto& rec : colliders) {
            ColliderRec& c = *rec;
            if (c.dropped || c.body || !inputsChanged(c, nullptr)) continue;
            Geometry g = geometry(c, nullptr);
            if (same(g, c.geom)) continue;
            bool reshaped = !same(g.half, c.geom.half);
            c.geom = g;
            if (reshaped) {
                // A new shape under an object in the world: take it out and put it back, so
                // that no cached collision work refers to the old one.
                detach(c);
                attach(c, nullptr);
                continue;
            }
            c.own->setWorldTransform(toBt(g));
            // Something the game moves: keep it awake so that what lies in it is looked at.
            c.own->forceActivationState(ACTIVE_TAG);
            world.updateSingleAabb(c.own.get());
        }
    }

    // --- after the step -----------------------------------------------------------------------

    void writeBack() {
        for (auto& rec : bodies) {
            BodyRec& b = *rec;
            if (b.dropped) continue;
            Rigidbody& rb = *b.rb;
            const btRigidBody& body = *b.body;
            if (!b.kinematic) {
                const btTransform& t = body.getWorldTransform();
                Transform& tr = b.object->transform();
                tr.setPosition(fromBt(t.getOrigin()));
                tr.setRotation(fromBt(t.getRotation()));
                Frame f = frameIn(*b.object, nullptr);
                b.pos = f.pos;
                b.rot = f.rot;
            } else {
                b.impactVelocity = body.getLinearVelocity();
            }
            rb.velocity = b.vel = fromBt(body.getLinearVelocity());
            rb.angularVelocity = b.angVel = fromBt(body.getAngularVelocity());
            // The pose the mirror already holds: the step's result, or where the game put a
            // kinematic body before the step.
            rb.recordStepPose(b.pos, b.rot);
        }
    }

    ColliderRec* resolve(const btCollisionObject* o, int childIndex) const {
        if (o->getUserIndex() == kColliderTag) {
            auto* c = static_cast<ColliderRec*>(o->getUserPointer());
            return c->dropped ? nullptr : c;
        }
        if (o->getUserIndex() != kBodyTag) return nullptr;
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        int n = int(b->solids.size());
        if (childIndex < 0 || childIndex >= n) {
            if (n != 1) return nullptr;
            childIndex = 0;
        }
        ColliderRec* c = b->solids[std::size_t(childIndex)];
        return c->dropped ? nullptr : c;
    }

    /// The record behind an id the contact tracker hands back. Records are kept in the order of
    /// their ids, and one that was dropped stays until the next step's purge, so every id queued
    /// for delivery is found.
    ColliderRec& record(ContactTracker::Id serial) const {
        auto it = std::lower_bound(colliders.begin(), colliders.end(), serial,
                                   [](const std::unique_ptr<ColliderRec>& c, ContactTracker::Id s) {
                                       return c->serial < s;
                                   });
        return **it;
    }

    /// Reads every contact manifold: a trigger overlap or a touch between solids is a point at
    /// distance <= 0. (A body's shape is a compound, whose child contacts Bullet drops as soon
    /// as the boxes' bounds part, so there is no margin to keep a touch alive across a gap.)
    void scan() {
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            bool inside = false;
            for (int p = 0; p < points && !inside; ++p)
                inside = m->getContactPoint(p).getDistance() <= 0;
            const btManifoldPoint& first = m->getContactPoint(0);
            ColliderRec* a = resolve(m->getBody0(), first.m_index0);
            ColliderRec* b = resolve(m->getBody1(), first.m_index1);
            if (!a || !b || a == b || !inside) continue;
            if (a->trigger || b->trigger) {
                if (a->trigger && b->trigger) continue;
                if (!a->trigger) std::swap(a, b);
                if (a->body && a->body == b->body) continue;  // a car's own sensor
                contacts.overlap(a->serial, b->serial);
            } else {
                a->touchVelocity = velocityOf(*a);
                b->touchVelocity = velocityOf(*b);
                contacts.touch(a->serial, b->serial);
            }
        }
        contacts.endStep();
    }

    static Vec3 velocityOf(const ColliderRec& c) {
        return c.body ? fromBt(c.body->impactVelocity) : Vec3{};
    }

    static GameObject& ownerObject(const ColliderRec& c) {
        return c.body ? *c.body->object : *c.object;
    }

    void deliver() {
        // Handlers may switch objects off, which takes pairs out at once (and delivers their
        // exits): each reaction checks that its pair is still there.
        ContactTracker::Event e;
        while (contacts.next(e)) {
            ColliderRec& a = record(e.pair.a);
            ColliderRec& b = record(e.pair.b);
            switch (e.kind) {
                case ContactTracker::Kind::Enter:
                case ContactTracker::Kind::Stay: {
                    auto call = [&](ColliderRec& self, ColliderRec& other) {
                        if (!contacts.overlapping(e.pair)) return;
                        deliverTo(*self.object, [&](Component& c) {
                            if (!contacts.overlapping(e.pair)) return;
                            if (e.kind == ContactTracker::Kind::Enter)
                                c.onTriggerEnter(*other.collider);
                            else
                                c.onTriggerStay(*other.collider);
                        });
                    };
                    call(a, b);
                    call(b, a);
                    break;
                }
                case ContactTracker::Kind::Exit:
                    exit(a, b);
                    break;
                case ContactTracker::Kind::Touch: {
                    auto call = [&](ColliderRec& self, ColliderRec& other) {
                        if (!contacts.touching(e.pair)) return;
                        Collision hit{&ownerObject(other), other.collider,
                                      other.touchVelocity - self.touchVelocity};
                        deliverTo(*self.object, [&](Component& c) {
                            if (*other.life) c.onCollisionEnter(hit);
                        });
                    };
                    call(a, b);
                    call(b, a);
                    break;
                }
            }
        }
    }

    /// An overlap ended: both sides hear of it, as long as they are still around.
    static void exit(ColliderRec& trigger, ColliderRec& other) {
        if (!*trigger.life || !*other.life) return;
        deliverTo(*trigger.object, [&](Component& c) {
            if (*other.life) c.onTriggerExit(*other.collider);
        });
        if (!*trigger.life || !*other.life) return;
        deliverTo(*other.object, [&](Component& c) {
            if (*trigger.life) c.onTriggerExit(*trigger.collider);
        });
    }

    // --- leaving ------------------------------------------------------------------------------

    /// Takes a collider out of Bullet. Its record stays (until the next purge) with its body, for
    /// the reactions already queued; its body's compound is rebuilt without it.
    void drop(ColliderRec& rec) {
        colliderIndex.erase(rec.collider);
        rec.dropped = true;
        if (rec.own) world.removeCollisionObject(rec.own.get());
        rec.own.reset();
        if (rec.body && !rec.trigger) rec.body->dirty = true;
    }

    void forget(ColliderRec& rec) {
        drop(rec);
        contacts.forget(rec.serial);
    }

    void colliderGone(Collider& c) {
        std::erase_if(pendingColliders, [&](const Ref<Collider>& r) { return r.get() == &c; });
        auto it = colliderIndex.find(&c);
        if (it == colliderIndex.end()) return;
        ColliderRec& rec = *it->second;
        drop(rec);
        for (ContactTracker::Pair p : contacts.remove(rec.serial))
            exit(record(p.a), record(p.b));
    }

    /// `rb` is only a key here: it may already be gone.
    void bodyGone(const Rigidbody* rb) {
        std::erase_if(pendingBodies, [&](const Ref<Rigidbody>& r) { return r.get() == rb; });
        auto it = bodyIndex.find(rb);
        if (it == bodyIndex.end()) return;
        BodyRec& b = *it->second;
        bodyIndex.erase(it);
        bodyByObject.erase(b.object);
        b.dropped = true;
        std::erase_if(actions, [&](const ActionEntry& a) {
            if (a.owner != rb) return false;
            world.removeAction(a.action);
            return true;
        });
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        for (ColliderRec* c : b.solids)
            rehome.push_back(c);
        for (ColliderRec* c : b.triggers)
            rehome.push_back(c);
    }
};

// -----------------------------------------------------------------------------------------------

BulletPhysicsWorld::BulletPhysicsWorld() : impl_(std::make_unique<Impl>()) {}

BulletPhysicsWorld::~BulletPhysicsWorld() = default;

void BulletPhysicsWorld::step(Engine& engine, float dt) {
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    w.refresh(engine);
    w.purge();
    w.syncBodies();
    w.syncStatics();
    // Exactly one step of dt: no sub-stepping, no interpolation.
    w.world.stepSimulation(dt, 0, dt);
    w.writeBack();
    w.scan();
    w.deliver();
}

btDiscreteDynamicsWorld& BulletPhysicsWorld::dynamicsWorld() {
    return impl_->world;
}

btRigidBody* BulletPhysicsWorld::bodyOf(const Rigidbody& body) {
    Impl& w = *impl_;
    if (!body.alive()) return nullptr;
    w.refresh(body.engine());
    auto it = w.bodyIndex.find(&body);
    if (it == w.bodyIndex.end()) return nullptr;
    if (it->second->dirty) w.rebuild(*it->second);
    return it->second->body.get();
}

void BulletPhysicsWorld::addAction(btActionInterface& action, const Rigidbody* owner) {
    removeAction(action);
    impl_->actions.push_back({&action, owner});
    impl_->world.addAction(&action);
}

void BulletPhysicsWorld::removeAction(btActionInterface& action) {
    std::erase_if(impl_->actions, [&](const ActionEntry& a) { return a.action == &action; });
    impl_->world.removeAction(&action);
}

std::unique_ptr<btVehicleRaycaster> BulletPhysicsWorld::makeVehicleRaycaster(
    const Rigidbody* chassis) {
    const btCollisionObject* skip = chassis ? bodyOf(*chassis) : nullptr;
    return std::make_unique<SolidRaycaster>(impl_->world, skip);
}

float BulletPhysicsWorld::sweepStatics(Vec3 from, Vec3 to, float radius) {
    return sweepStaticSolids(impl_->world, from, to, radius);
}

Collider* BulletPhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    ColliderRec* c = impl_->resolve(object, childIndex);
    return c ? c->collider : nullptr;
}

void BulletPhysicsWorld::setGravity(Vec3 gravity) {
    impl_->world.setGravity(toBt(gravity));
    for (auto& b : impl_->bodies)
        if (!b->dropped && !b->kinematic) {
            b->body->setGravity(toBt(gravity));
            b->body->activate(true);
        }
}

void BulletPhysicsWorld::rescan() {
    impl_->fullScan = true;
}

void BulletPhysicsWorld::colliderEnabled(Collider& collider) {
    impl_->pendingColliders.emplace_back(&collider);
}

void BulletPhysicsWorld::colliderDisabled(Collider& collider) {
    impl_->colliderGone(collider);
}

void BulletPhysicsWorld::bodyEnabled(Rigidbody& body) {
    impl_->pendingBodies.emplace_back(&body);
}

void BulletPhysicsWorld::bodyDisabled(Rigidbody& body) {
    impl_->bodyGone(&body);
}

BulletPhysicsWorld::Counts BulletPhysicsWorld::counts() const {
    Counts n;
    for (auto& b : impl_->bodies)
        if (!b->dropped) ++n.bodies;
    for (auto& c : impl_->colliders) {
        if (c->dropped) continue;
        if (c->trigger)
            ++n.triggers;
        else if (!c->body)
            ++n.statics;
    }
    n.touching = impl_->contacts.touchCount();
    n.overlaps = impl_->contacts.overlapCount();
    return n;
}

}  // namespace curbside
