/*
 * Binds the physics classes in one call, with `Collider` ahead of `BoxCollider`, which derives
 * from it.
 */
#include "platform/physics/PhysicsClasses.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace curbside {

void registerPhysicsClasses(Registry& registry) {
    Collider::bind(registry);
    BoxCollider::bind(registry);
    Rigidbody::bind(registry);
}

}  // namespace curbside
