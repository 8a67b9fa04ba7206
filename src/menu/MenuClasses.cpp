/*
 * Passes the given registry on to MenuController's own bind.
 */
#include "menu/MenuClasses.h"

#include "menu/MenuController.h"

namespace curbside {

void registerMenuClasses(Registry& registry) {
    MenuController::bind(registry);
}

}  // namespace curbside
