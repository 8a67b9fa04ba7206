// The colliders' and bodies' side of PhysicsTracking: they report to whatever physics world the
// engine has, if that world listens.

#include "platform/physics/PhysicsTracking.h"

#include "platform/core/Engine.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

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
