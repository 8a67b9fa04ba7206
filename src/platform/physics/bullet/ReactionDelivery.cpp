#include "platform/physics/bullet/ReactionDelivery.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BulletConversions.h"

namespace curbside {

namespace {

using ColliderRec = SceneMirror::ColliderRec;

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

Vec3 velocityOf(const ColliderRec& c) {
    return c.body ? fromBt(c.body->impactVelocity) : Vec3{};
}

GameObject& ownerObject(const ColliderRec& c) {
    return c.body ? *c.body->object : *c.object;
}

}  // namespace

ReactionDelivery::ReactionDelivery(btCollisionDispatcher& dispatcher, SceneMirror& mirror,
                                   ContactTracker& contacts)
    : dispatcher_(dispatcher), mirror_(mirror), contacts_(contacts) {}

void ReactionDelivery::deliverStep() {
    scan();
    deliver();
}

void ReactionDelivery::colliderLeft(ContactTracker::Id id) {
    for (ContactTracker::Pair p : contacts_.remove(id))
        exit(mirror_.record(p.a), mirror_.record(p.b));
}

/// Reads every contact manifold: a trigger overlap or a touch between solids is a point at
/// distance <= 0. (A body's shape is a compound, whose child contacts Bullet drops as soon
/// as the boxes' bounds part, so there is no margin to keep a touch alive across a gap.)
void ReactionDelivery::scan() {
    touchPoints_.clear();
    int n = dispatcher_.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        bool inside = false;
        int deepest = 0;
        for (int p = 0; p < points; ++p) {
            float d = m->getContactPoint(p).getDistance();
            if (d > 0) continue;
            if (!inside || d < m->getContactPoint(deepest).getDistance()) deepest = p;
            inside = true;
        }
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderRec* a = mirror_.resolve(m->getBody0(), first.m_index0);
        ColliderRec* b = mirror_.resolve(m->getBody1(), first.m_index1);
        if (!a || !b || a == b || !inside) continue;
        if (a->trigger || b->trigger) {
            if (a->trigger && b->trigger) continue;
            if (!a->trigger) std::swap(a, b);
            if (a->body && a->body == b->body) continue;  // a car's own sensor
            contacts_.overlap(a->serial, b->serial);
        } else {
            a->touchVelocity = velocityOf(*a);
            b->touchVelocity = velocityOf(*b);
            contacts_.touch(a->serial, b->serial);
            // Halfway between the two surfaces where they press deepest into each other.
            const btManifoldPoint& at = m->getContactPoint(deepest);
            Vec3 point = fromBt((at.getPositionWorldOnA() + at.getPositionWorldOnB()) * 0.5);
            ContactTracker::Pair pair = a->serial < b->serial
                                            ? ContactTracker::Pair{a->serial, b->serial}
                                            : ContactTracker::Pair{b->serial, a->serial};
            touchPoints_.emplace_back(pair, point);
        }
    }
    contacts_.endStep();
}

void ReactionDelivery::deliver() {
    // Handlers may switch objects off, which takes pairs out at once (and delivers their
    // exits): each reaction checks that its pair is still there.
    ContactTracker::Event e;
    while (contacts_.next(e)) {
        ColliderRec& a = mirror_.record(e.pair.a);
        ColliderRec& b = mirror_.record(e.pair.b);
        switch (e.kind) {
            case ContactTracker::Kind::Enter:
            case ContactTracker::Kind::Stay: {
                auto call = [&](ColliderRec& self, ColliderRec& other) {
                    if (!contacts_.overlapping(e.pair)) return;
                    deliverTo(*self.object, [&](Component& c) {
                        if (!contacts_.overlapping(e.pair)) return;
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
                    if (!contacts_.touching(e.pair)) return;
                    Collision hit{&ownerObject(other), other.collider,
                                  other.touchVelocity - self.touchVelocity, touchPoint(e.pair)};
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

Vec3 ReactionDelivery::touchPoint(ContactTracker::Pair pair) const {
    for (const auto& [p, point] : touchPoints_)
        if (p == pair) return point;
    return {};
}

void ReactionDelivery::exit(ColliderRec& trigger, ColliderRec& other) {
    if (!*trigger.life || !*other.life) return;
    deliverTo(*trigger.object, [&](Component& c) {
        if (*other.life) c.onTriggerExit(*other.collider);
    });
    if (!*trigger.life || !*other.life) return;
    deliverTo(*other.object, [&](Component& c) {
        if (*trigger.life) c.onTriggerExit(*trigger.collider);
    });
}
}  // namespace curbside
