#include "platform/physics/Collider.h"

#include "platform/core/Registry.h"

namespace curbside {

void Collider::bind(Registry& registry) {
    ClassBuilder<Collider> collider(registry, "Collider");
    // Only its shapes (BoxCollider) are put on objects.
    collider.info().create = nullptr;
    collider.base<Component>()
        .field("isTrigger", &Collider::isTrigger)
        .field("cameraOnly", &Collider::cameraOnly);
}

// `isTrigger` comes from the base entry, so only the box's own fields are listed.
void BoxCollider::bind(Registry& registry) {
    ClassBuilder<BoxCollider>(registry, "BoxCollider")
        .base<Collider>()
        .field("size", &BoxCollider::size)
        .field("center", &BoxCollider::center);
}

}  // namespace curbside
