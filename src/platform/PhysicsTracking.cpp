// The colliders' and bodies' side of PhysicsTracking: they report to whatever physics world the
// engine has, if that world listens.

#include "platform/PhysicsTracking.h"

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"

namespace curbside {

namespace {
PhysicsTracking* tracking(const Component& c) {
    return dynamic_cast<PhysicsTracking*>(c.engine().physics());
}
}  // namespace

void Collider::onEnable() {
    if (auto* t = tracking(*this)) t->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (auto* t = tracking(*this)) t->colliderDisabled(*this);
}

void Rigidbody::onEnable() {
    if (auto* t = tracking(*this)) t->bodyEnabled(*this);
}

void Rigidbody::onDisable() {
    if (auto* t = tracking(*this)) t->bodyDisabled(*this);
}

}  // namespace curbside
