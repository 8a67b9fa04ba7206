#include "platform/physics/Rigidbody.h"

#include "platform/core/Registry.h"

namespace curbside {

void Rigidbody::bind(Registry& registry) {
    ClassBuilder<Rigidbody>(registry, "Rigidbody")
        .base<Component>()
        .field("mass", &Rigidbody::mass)
        .field("velocity", &Rigidbody::velocity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace curbside
