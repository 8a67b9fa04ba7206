/*
 * Binds the core classes, here Component alone, into the caller's registry.
 */
#include "platform/core/CoreClasses.h"

#include "platform/core/Component.h"

namespace curbside {

void registerCoreClasses(Registry& registry) {
    Component::bind(registry);
}

}  // namespace curbside
