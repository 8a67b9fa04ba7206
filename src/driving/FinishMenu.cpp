/*
 * Makes an empty component known to the registry by its name.
 */
#include "driving/FinishMenu.h"

#include "platform/core/Registry.h"

namespace curbside {

void FinishMenu::bind(Registry& registry) {
    ClassBuilder<FinishMenu>(registry, "FinishMenu").base<Component>();
}

}  // namespace curbside
