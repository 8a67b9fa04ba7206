/*
 * Keeps a Bullet world in step with the scene's Rigidbody and Collider components, holding one
 * record for each that takes part. Enable and disable calls mostly queue work or mark records
 * dropped; `beforeStep` then settles which body owns which collider, frees dropped records, and
 * pushes poses, masses, velocities and shapes into Bullet. `afterStep` carries Bullet's results
 * back to the components. Each record remembers the values last exchanged, so a difference at the
 * next sync means the game wrote something. Contact code finds records through `resolve` and
 * `record`, which still work on dropped records' storage until the next purge.
 */
#include "platform/physics/bullet/SceneMirror.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletConversions.h"

namespace curbside {

namespace {

using Geometry = SceneMirror::Geometry;
using Inputs = SceneMirror::Inputs;
using ColliderRec = SceneMirror::ColliderRec;
using BodyRec = SceneMirror::BodyRec;

// Collision filter groups and what each meets. Static things never meet static or kinematic
// things (no one would hear about it); triggers never meet triggers.
constexpr int kDynamic = 1 << 0;
constexpr int kStatic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kStaticTrigger = 1 << 3;
constexpr int kBodyTrigger = 1 << 4;
// Bullet's default filter makes a pair only if each side's group is in the other's mask, so these
// masks have to agree in both directions. Static against kinematic, for example: group 4 is not in
// kStaticMask (1 | 16), so no pair arises.
constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticMask = kDynamic | kBodyTrigger;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic;
constexpr int kBodyTriggerMask = kDynamic | kStatic | kKinematic;

// The user index of the Bullet objects the mirror makes says what their user pointer is.
constexpr int kColliderTag = 0x436c6472;  // a ColliderRec: a static solid or a trigger
// `resolve` checks the tag before it casts the user pointer, so an object of the world that
// carries neither tag is passed over.
constexpr int kBodyTag = 0x426f6479;      // a BodyRec: a Rigidbody's compound

constexpr float kMinHalfExtent = 0.0005f;  // a sliver of 1 mm
constexpr float kMaxHalfExtent = 1.0e4f;   // 20 km across is more than any level
constexpr float kMaxMargin = 0.04f;        // Bullet's default collision margin

Vec3 scaled(Vec3 a, Vec3 s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}

// Changes are seen by comparing bits: a NaN the game wrote counts as one change, not one per step.
bool same(float a, float b) {
    // Equal bits also means that 0 and -0 differ, which costs one needless update and nothing
    // more.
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
    // The scale is taken from the world even when `pos` and `rot` are relative to `top`, because a
    // Bullet body's transform carries no scale and the shapes must have it built in.
    Vec3 lossy = Vec3::one();
};

// Recurses up to `top` or the root, then composes on the way back. With `top` at scale 2 and a
// child at local (1, 0, 0) with scale 3, the child gets pos (2, 0, 0) and lossy scale 6 on each
// axis.
Frame frameIn(const GameObject& o, const GameObject* top) {
    if (&o == top) return {{}, {}, lossyScale(o)};
    const Transform& t = o.transform();
    const GameObject* parent = o.parent();
    if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
    Frame f = frameIn(*parent, top);
    return {f.pos + f.rot * scaled(f.lossy, t.localPosition()), f.rot * t.localRotation(),
            scaled(f.lossy, t.localScale())};
}

bool same(const Geometry& a, const Geometry& b) {
    return same(a.half, b.half) && same(a.origin, b.origin) && same(a.rot, b.rot);
}

// A mirrored side counts by its length: -0.5 gives 0.5, 0 gives 0.0005 and infinity gives 10000,
// so Bullet gets a finite, positive half extent whatever the game wrote.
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
    // A half extent of 0.5 keeps the margin of 0.04; below 0.08 the margin shrinks along, so a
    // sliver of 0.0005 gets 0.00025.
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

// Another kind of collider counts as a 1 m box.
Vec3 sizeOf(const ColliderRec& c) {
    return c.box ? c.box->size : Vec3::one();
}

Vec3 centerOf(const ColliderRec& c) {
    return c.box ? c.box->center : Vec3{};
}

/// Whether a collider's geometry may have changed since it was last looked at (in the frame
/// of `top`); notes the new inputs if so.
bool inputsChanged(ColliderRec& c, const GameObject* top) {
    // A change is reported once, since the new values are stored before returning true. A caller
    // that gets true has to act on it or the change is lost.
    Inputs& in = c.inputs;
    Vec3 size = sizeOf(c), center = centerOf(c);
    bool changed = in.top != top || !same(in.size, size) || !same(in.center, center);
    std::size_t i = 0;
    bool below = true;  // below top the whole pose counts
    for (const GameObject* o = c.object; o && !changed; o = o->parent(), ++i) {
        // The pose of `top` and of what is above it doesn't matter to a collider placed relative
        // to `top`, so a driving car doesn't flag its own colliders. Their scales still count, as
        // they go into the lossy scale.
        if (o == top) below = false;
        const Transform& t = o->transform();
        changed = i >= in.chain.size() || !same(in.chain[i].scale, t.localScale()) ||
                  (below && (!same(in.chain[i].pos, t.localPosition()) ||
                             !same(in.chain[i].rot, t.localRotation())));
    }
    // Without a difference so far, `i` is the number of objects walked. A stored chain that is
    // longer means the object now has fewer ancestors, which is a change too.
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

}  // namespace

SceneMirror::SceneMirror(btDiscreteDynamicsWorld& world, ContactTracker& contacts)
    : world_(world), contacts_(contacts) {}

// The world holds bare pointers, so everything is taken out of it here, before the records that
// own the Bullet objects are destroyed.
SceneMirror::~SceneMirror() {
    for (auto& a : actions_)
        world_.removeAction(a.action);
    for (auto& c : colliders_)
        if (c->own) world_.removeCollisionObject(c->own.get());
    for (auto& b : bodies_)
        if (b->inWorld) world_.removeRigidBody(b->body.get());
}

// The order matters. `refresh` empties the rehome list, which may point at dropped records, and
// moves colliders off dropped bodies; only then can `purge` free those records. The sync passes
// come last, when ownership is settled.
void SceneMirror::beforeStep(Engine& engine) {
    refresh(engine);
    purge();
    syncBodies();
    syncStatics();
}

void SceneMirror::afterStep() {
    writeBack();
}

void SceneMirror::log(const std::string& text) {
    if (engine_) engine_->log().error(text);
}

// --- taking in and dropping ----------------------------------------------------------------------

SceneMirror::BodyRec* SceneMirror::findOwner(const GameObject& o) const {
    // The nearest body going upwards wins, starting at the object itself, so a collider under two
    // nested bodies belongs to the inner one. Null means it stands in the world on its own.
    for (const GameObject* p = &o; p; p = p->parent()) {
        auto it = bodyByObject_.find(p);
        if (it != bodyByObject_.end()) return it->second;
    }
    return nullptr;
}

bool SceneMirror::takesPart(const Component& c) {
    return c.alive() && c.isActiveAndEnabled() && !c.gameObject().destroyPending();
}

// Brings the set of records up to date without stepping, so `bodyOf` can call it between steps as
// well. Queued components are taken in first, then records whose component is gone are dropped,
// and last each collider with a possibly changed owner or trigger flag is moved.
void SceneMirror::refresh(Engine& e) {
    engine_ = &e;
    // A full scan walks the whole scene, so it replaces whatever was queued, and it has every
    // known collider's owner looked up again.
    if (fullScan_) {
        fullScan_ = false;
        pendingBodies_.clear();
        pendingColliders_.clear();
        for (auto& c : colliders_)
            if (!c->dropped) rehome_.push_back(c.get());
        for (std::size_t i = 0; i < e.objects().size(); ++i) {
            GameObject& o = *e.objects()[i];
            if (!o.alive() || !o.activeInHierarchy() || o.destroyPending()) continue;
            for (auto& c : o.components()) {
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                    pendingBodies_.emplace_back(rb);
                else if (auto* col = dynamic_cast<Collider*>(c.get()))
                    pendingColliders_.emplace_back(col);
            }
        }
    }
    // Bodies first, so the colliders that come with them find them.
    for (std::size_t i = 0; i < pendingBodies_.size(); ++i)
        if (Rigidbody* rb = pendingBodies_[i].get()) addBody(*rb);
    // The queue is cleared after the loop, and entries whose component has gone meanwhile give
    // null and are skipped.
    pendingBodies_.clear();
    for (std::size_t i = 0; i < pendingColliders_.size(); ++i)
        if (Collider* c = pendingColliders_[i].get()) addCollider(*c);
    pendingColliders_.clear();
    for (auto& c : colliders_) {
        if (c->dropped) continue;
        if (!*c->life) {
            forget(*c);  // went without a word (it never should): no exit owed to a ghost
            continue;
        }
        // `trigger` is the role the record was built with; a flipped `isTrigger` needs another
        // kind of Bullet object, so the collider goes through detach and attach.
        if (c->collider->isTrigger != c->trigger) rehome_.push_back(c.get());
    }
    for (auto& b : bodies_)
        if (!b->dropped && !*b->life) bodyDisabled(b->rb);
    for (std::size_t i = 0; i < rehome_.size(); ++i) {
        ColliderRec* c = rehome_[i];
        if (c->dropped) continue;
        BodyRec* owner = findOwner(*c->object);
        // A collider may be queued several times; after the first pass has settled it, the others
        // end here. A dropped body's record isn't freed before the purge, so its address can't be
        // mistaken for a new owner's.
        if (owner == c->body && c->trigger == c->collider->isTrigger) continue;
        detach(*c);
        attach(*c, owner);
    }
    rehome_.clear();
}

void SceneMirror::addBody(Rigidbody& rb) {
    if (!takesPart(rb) || bodyIndex_.contains(&rb)) return;
    GameObject& o = rb.gameObject();
    if (bodyByObject_.contains(&o)) return;  // one body per object: the first one counts
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.serial = nextSerial_++;
    b.rb = &rb;
    b.life = rb.lifeToken();
    b.object = &o;
    // Mass 1 and the placeholder shape only serve to construct the body. `rebuild` sets the real
    // shape and mass and adds it to the world.
    b.body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &placeholder_));
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyTag);
    b.kinematic = rb.isKinematic;
    b.massRead = rb.mass;
    b.massUsed = checkedMass(rb);
    // Requests made before this point are taken as already met, so the first sync doesn't stop the
    // body for an old one.
    b.rest = rb.restRequests();
    Frame f = frameIn(o, nullptr);
    b.pos = f.pos;
    b.rot = f.rot;
    btTransform t = toBt(f.pos, f.rot);
    b.body->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between the two transforms, so both
    // start at the same pose.
    b.body->setInterpolationWorldTransform(t);
    b.vel = rb.velocity;
    b.angVel = rb.angularVelocity;
    b.body->setLinearVelocity(toBt(b.vel));
    b.body->setAngularVelocity(toBt(b.angVel));
    bodyIndex_[&rb] = &b;
    bodyByObject_[&o] = &b;
    bodies_.push_back(std::move(rec));
    // Colliders already in below this object now belong to it.
    std::vector<const GameObject*> tree{&o};
    // Walks the whole subtree, also past nested bodies. That does no harm: `refresh` looks up each
    // queued collider's owner and leaves those of an inner body where they are.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (auto& c : tree[i]->components())
            if (auto* col = dynamic_cast<Collider*>(c.get())) {
                auto it = colliderIndex_.find(col);
                if (it != colliderIndex_.end()) rehome_.push_back(it->second);
            }
        for (auto* child : tree[i]->children())
            tree.push_back(child);
    }
}

// The comparison also turns NaN away. The component's own value is left alone and only the
// simulated mass is replaced.
float SceneMirror::checkedMass(const Rigidbody& rb) {
    if (rb.mass > 0 && std::isfinite(rb.mass)) return rb.mass;
    log("physics: Rigidbody on \"" + rb.gameObject().name() + "\" has mass " + number(rb.mass) +
        "; it is simulated as 1 kg");
    return 1;
}

void SceneMirror::addCollider(Collider& c) {
    if (!takesPart(c) || colliderIndex_.contains(&c)) return;
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& r = *rec;
    r.serial = nextSerial_++;
    r.collider = &c;
    r.box = dynamic_cast<BoxCollider*>(&c);
    r.life = c.lifeToken();
    r.object = &c.gameObject();
    colliderIndex_[&c] = &r;
    // Serials only grow, so appending keeps the list sorted by serial. `record` relies on this for
    // its binary search.
    colliders_.push_back(std::move(rec));
    attach(r, findOwner(*r.object));
}

// A solid on a body gets no Bullet object of its own: it becomes a child of the body's compound at
// the next rebuild. Triggers and solids without a body get their own object at once.
void SceneMirror::attach(ColliderRec& c, BodyRec* body) {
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

void SceneMirror::detach(ColliderRec& c) {
    if (c.own) {
        world_.removeCollisionObject(c.own.get());
        c.own.reset();
    }
    if (c.body) {
        std::erase(c.body->solids, &c);
        std::erase(c.body->triggers, &c);
        // `trigger` still holds the role the collider had until now, even if `isTrigger` has
        // flipped; `attach` overwrites it afterwards. Only a solid is part of the compound, so
        // only its leaving calls for a rebuild.
        if (!c.trigger) c.body->dirty = true;
    }
    c.body = nullptr;
}

SceneMirror::Geometry SceneMirror::geometry(ColliderRec& c, const GameObject* top) {
    Frame f = frameIn(*c.object, top);
    Vec3 size = sizeOf(c), center = centerOf(c);
    Geometry g;
    Vec3 s = scaled(size, f.lossy);
    // Sizes are whole sides and Bullet takes halves: a side of 2 under a scale of 1.5 gives 1.5.
    g.half = {clampHalf(s.x * 0.5f), clampHalf(s.y * 0.5f), clampHalf(s.z * 0.5f)};
    g.origin = f.pos + f.rot * scaled(f.lossy, center);
    g.rot = f.rot;
    // A flat box (one side 0, as a detection plate) collides as a thin one and is no fault;
    // a negative, infinite or missing side, or a box flat in two directions, is reported.
    int flat = (size.x == 0) + (size.y == 0) + (size.z == 0);
    // Written as the negation of what is valid, so a NaN side, which fails each comparison, counts
    // as odd too.
    g.odd = !(size.x >= 0 && size.y >= 0 && size.z >= 0 && std::isfinite(size.x) &&
              std::isfinite(size.y) && std::isfinite(size.z) && flat <= 1);
    if (g.odd && !c.reported) {
        c.reported = true;
        log("physics: BoxCollider on \"" + c.object->name() + "\" has size " + describe(size) +
            "; each side counts as its absolute value, at least 1 mm");
    }
    return g;
}

void SceneMirror::makeOwn(ColliderRec& c) {
    const GameObject* top = c.body ? c.body->object : nullptr;
    // The result isn't needed; the call notes the inputs this shape is built from, so the next
    // sync doesn't take them for a change.
    inputsChanged(c, top);
    c.geom = geometry(c, top);
    c.shape = makeBox(c.geom.half);
    if (c.trigger) {
        c.own = std::make_unique<btCollisionObject>();
        c.own->setCollisionShape(c.shape.get());
        int flags =
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
        c.own->setCollisionFlags(flags);
    } else {
        c.own = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, c.shape.get()));
    }
    c.own->setUserPointer(&c);
    c.own->setUserIndex(kColliderTag);
    // With a body, the geometry is relative to it and needs the body's pose in front; without one
    // it is already in world space.
    c.own->setWorldTransform(c.body ? c.body->body->getWorldTransform() * toBt(c.geom)
                                    : toBt(c.geom));
    if (c.trigger) {
        world_.addCollisionObject(c.own.get(), c.body ? kBodyTrigger : kStaticTrigger,
                                  c.body ? kBodyTriggerMask : kStaticTriggerMask);
        // A trigger on a body moves every step; a static one only when its object does.
        c.own->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    } else {
        // One only cameras meet pairs with nothing; the sweep still finds it.
        world_.addRigidBody(static_cast<btRigidBody*>(c.own.get()), kStatic,
                            c.collider->cameraOnly ? 0 : kStaticMask);
    }
}

// Colliders go before bodies, because `detach` still reaches into the owner's lists and the owner
// may itself be dropped.
void SceneMirror::purge() {
    for (auto& c : colliders_)
        if (c->dropped) detach(*c);
    std::erase_if(colliders_, [](const auto& c) { return c->dropped; });
    for (auto& b : bodies_)
        if (b->dropped && b->inWorld) world_.removeRigidBody(b->body.get());
    std::erase_if(bodies_, [](const auto& b) { return b->dropped; });
}

// --- before the step -----------------------------------------------------------------------------

void SceneMirror::rebuild(BodyRec& b) {
    // Between steps (bodyOf from a handler) parts may have gone since the last purge.
    auto gone = [](const ColliderRec* c) { return c->dropped; };
    std::erase_if(b.solids, gone);
    std::erase_if(b.triggers, gone);
    btRigidBody& body = *b.body;
    // Taken out before shape, flags and filter change: Bullet reads group and mask when a body is
    // added, and removal clears the cached pairs that refer to the old shape.
    if (b.inWorld) world_.removeRigidBody(&body);
    bool wasKinematic = body.isKinematicObject();
    // The placeholder steps in so that the body doesn't point at the compound while that is
    // destroyed.
    body.setCollisionShape(&placeholder_);
    b.compound.reset();
    if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        // Children are added in the order of `solids`, so a child index in a contact is also an
        // index into that list. `resolve` depends on it; no other shape may be added in between.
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
    // A body without solids meets nothing, yet it stays in the world and still moves.
    if (b.solids.empty()) group = mask = 0;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(b.massUsed, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(b.massUsed, inertia);
    }
    body.updateInertiaTensor();
    world_.addRigidBody(&body, group, mask);
    // The state is forced because Bullet's `activate` doesn't lift DISABLE_DEACTIVATION: a body
    // that was kinematic would otherwise stay awake for good.
    if (b.kinematic)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else if (wasKinematic)
        body.forceActivationState(ACTIVE_TAG);
    else
        body.activate(true);
    b.inWorld = true;
    b.dirty = false;
}

void SceneMirror::syncBodies() {
    for (auto& rec : bodies_) {
        BodyRec& b = *rec;
        if (b.dropped) continue;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (rb.isKinematic != b.kinematic) {
            b.kinematic = rb.isKinematic;
            b.dirty = true;
        }
        // Compared with the mass as read, not as used. A mass of 0 is simulated as 1, and
        // comparing with that 1 would find a change, and log it, at every step.
        bool massChanged = !same(rb.mass, b.massRead);
        if (massChanged) {
            b.massRead = rb.mass;
            b.massUsed = checkedMass(rb);
        }
        // The cheap test on the inputs comes first. Inputs can change and still give the same box,
        // as when size doubles while scale halves, and then no rebuild is needed.
        for (ColliderRec* s : b.solids)
            if (inputsChanged(*s, b.object) && !same(geometry(*s, b.object), s->geom))
                b.dirty = true;
        if (b.dirty) {
            rebuild(b);
        } else if (massChanged && !b.kinematic) {
            // A new mass alone leaves the shape valid, so the contacts are kept and only mass and
            // inertia are set. A kinematic body skips this; `rebuild` uses the stored mass once it
            // turns dynamic.
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(b.massUsed, inertia);
            body.setMassProps(b.massUsed, inertia);
            body.updateInertiaTensor();
            body.activate(true);
        }

        Frame f = frameIn(*b.object, nullptr);
        bool rest = rb.restRequests() != b.rest;
        // `writeBack` stored the pose as the scene gives it, so a difference here is a move made
        // by the game, its parents included.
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
        // Rest requests are a counter, so several between two steps act as one stop. With the
        // stored velocities at zero, a nonzero velocity in a dynamic body's component counts as
        // newly written and is applied below.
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
        // Kept from before the step, since the solver has already changed the velocity by the time
        // contacts are reported. A car that hits a wall at 10 m/s and stops still reports 10.
        b.impactVelocity = body.getLinearVelocity();
        // Triggers ride along.
        const btTransform& bodyPose = body.getWorldTransform();
        for (ColliderRec* t : b.triggers) {
            if (inputsChanged(*t, b.object)) {
                Geometry g = geometry(*t, b.object);
                // Moving a trigger within its body needs only a new pose; the shape is remade just
                // for a new size.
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

void SceneMirror::syncStatics() {
    for (auto& rec : colliders_) {
        ColliderRec& c = *rec;
        if (c.dropped || c.body || !inputsChanged(c, nullptr)) continue;
        Geometry g = geometry(c, nullptr);
        // Stored inputs may differ while the box in the world stays the same, for instance when a
        // parent's move is undone by the child's. Nothing is touched then, and the object isn't
        // woken.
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
        world_.updateSingleAabb(c.own.get());
    }
}

// --- after the step ------------------------------------------------------------------------------

void SceneMirror::writeBack() {
    for (auto& rec : bodies_) {
        BodyRec& b = *rec;
        if (b.dropped) continue;
        Rigidbody& rb = *b.rb;
        const btRigidBody& body = *b.body;
        if (!b.kinematic) {
            const btTransform& t = body.getWorldTransform();
            Transform& tr = b.object->transform();
            tr.setPosition(fromBt(t.getOrigin()));
            tr.setRotation(fromBt(t.getRotation()));
            // Read back through the scene instead of copying Bullet's values: converting to local
            // pose and back rounds, and the next sync would take that rounding for a move by the
            // game.
            Frame f = frameIn(*b.object, nullptr);
            b.pos = f.pos;
            b.rot = f.rot;
        } else {
            // Bullet works out a kinematic body's velocity during the step, from the poses before
            // and after, so the value noted before the step is replaced.
            b.impactVelocity = body.getLinearVelocity();
        }
        // Component and record get the same bits, so at the next sync only a value written by the
        // game differs.
        rb.velocity = b.vel = fromBt(body.getLinearVelocity());
        rb.angularVelocity = b.angVel = fromBt(body.getAngularVelocity());
        // The pose the mirror already holds: the step's result, or where the game put a
        // kinematic body before the step.
        rb.recordStepPose(b.pos, b.rot);
    }
}

SceneMirror::ColliderRec* SceneMirror::resolve(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kColliderTag) {
        auto* c = static_cast<ColliderRec*>(o->getUserPointer());
        return c->dropped ? nullptr : c;
    }
    if (o->getUserIndex() != kBodyTag) return nullptr;
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    int n = int(b->solids.size());
    // An index outside the list is settled only if there is a single solid to mean. With one
    // solid, -1 gives that solid; with three it gives null.
    if (childIndex < 0 || childIndex >= n) {
        if (n != 1) return nullptr;
        childIndex = 0;
    }
    ColliderRec* c = b->solids[std::size_t(childIndex)];
    return c->dropped ? nullptr : c;
}

// The serial must belong to a record not yet purged, as the search result is used without a check.
// Dropped records count, which is how exits can be delivered for a collider that has just left.
SceneMirror::ColliderRec& SceneMirror::record(ContactTracker::Id serial) const {
    auto it = std::lower_bound(
        colliders_.begin(), colliders_.end(), serial,
        [](const std::unique_ptr<ColliderRec>& c, ContactTracker::Id s) { return c->serial < s; });
    return **it;
}

// --- leaving -------------------------------------------------------------------------------------

void SceneMirror::drop(ColliderRec& rec) {
    // Out of the index at once, so enabling the same collider again makes a new record with a new
    // serial, while this one waits for the purge.
    colliderIndex_.erase(rec.collider);
    rec.dropped = true;
    if (rec.own) world_.removeCollisionObject(rec.own.get());
    rec.own.reset();
    if (rec.body && !rec.trigger) rec.body->dirty = true;
}

void SceneMirror::forget(ColliderRec& rec) {
    drop(rec);
    // The pairs end without exits here, unlike `colliderDisabled`, which leaves them in the
    // tracker and returns the serial to look them up by.
    contacts_.forget(rec.serial);
}

// --- hearing from the scene ----------------------------------------------------------------------

void SceneMirror::colliderEnabled(Collider& collider) {
    pendingColliders_.emplace_back(&collider);
}

ContactTracker::Id SceneMirror::colliderDisabled(Collider& c) {
    // A collider enabled and disabled again before a refresh is only taken off the queue; with no
    // record for it, the result is 0.
    std::erase_if(pendingColliders_, [&](const Ref<Collider>& r) { return r.get() == &c; });
    auto it = colliderIndex_.find(&c);
    if (it == colliderIndex_.end()) return 0;
    ColliderRec& rec = *it->second;
    drop(rec);
    return rec.serial;
}

void SceneMirror::bodyEnabled(Rigidbody& body) {
    pendingBodies_.emplace_back(&body);
}

// The pointer serves only as a key and isn't followed, because `refresh` also calls this for a
// Rigidbody that no longer exists.
void SceneMirror::bodyDisabled(const Rigidbody* rb) {
    std::erase_if(pendingBodies_, [&](const Ref<Rigidbody>& r) { return r.get() == rb; });
    auto it = bodyIndex_.find(rb);
    if (it == bodyIndex_.end()) return;
    BodyRec& b = *it->second;
    bodyIndex_.erase(it);
    bodyByObject_.erase(b.object);
    b.dropped = true;
    std::erase_if(actions_, [&](const ActionEntry& a) {
        if (a.owner != rb) return false;
        world_.removeAction(a.action);
        return true;
    });
    if (b.inWorld) world_.removeRigidBody(b.body.get());
    b.inWorld = false;
    // The colliders outlive their body. At the next refresh each finds a body further up or stands
    // alone; until then `body` points at the dropped record, which the purge frees only
    // afterwards.
    for (ColliderRec* c : b.solids)
        rehome_.push_back(c);
    for (ColliderRec* c : b.triggers)
        rehome_.push_back(c);
}

// --- for the world's callers ---------------------------------------------------------------------

btRigidBody* SceneMirror::bodyOf(const Rigidbody& body) {
    if (!body.alive()) return nullptr;
    // Takes in whatever is queued, so a body enabled a moment ago can be used before the next
    // step.
    refresh(body.engine());
    auto it = bodyIndex_.find(&body);
    if (it == bodyIndex_.end()) return nullptr;
    if (it->second->dirty) rebuild(*it->second);
    return it->second->body.get();
}

void SceneMirror::addAction(btActionInterface& action, const Rigidbody* owner) {
    // Removing first keeps an action from running twice per step and lets a second call change its
    // owner. An action with an owner is removed when that body is disabled.
    removeAction(action);
    actions_.push_back({&action, owner});
    world_.addAction(&action);
}

void SceneMirror::removeAction(btActionInterface& action) {
    std::erase_if(actions_, [&](const ActionEntry& a) { return a.action == &action; });
    world_.removeAction(&action);
}

bool SceneMirror::hasAction(const btActionInterface& action) const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [&](const ActionEntry& a) { return a.action == &action; });
}

void SceneMirror::setGravity(Vec3 gravity) {
    world_.setGravity(toBt(gravity));
    // Bullet's own `setGravity` passes the new value on to awake bodies only, so sleeping ones are
    // set and woken here.
    for (auto& b : bodies_)
        if (!b->dropped && !b->kinematic) {
            b->body->setGravity(toBt(gravity));
            b->body->activate(true);
        }
}

BulletPhysicsWorld::Counts SceneMirror::counts() const {
    BulletPhysicsWorld::Counts n;
    for (auto& b : bodies_)
        if (!b->dropped) ++n.bodies;
    for (auto& c : colliders_) {
        if (c->dropped) continue;
        // Solids that belong to a body are in neither count, as they are part of its compound.
        if (c->trigger)
            ++n.triggers;
        else if (!c->body)
            ++n.statics;
    }
    return n;
}

}  // namespace curbside
