#include "app/GameClasses.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace curbside {

void registerGameClasses(Registry& /*registry*/) {
    // Game components register here as they are written.
}

void installGameHooks(Engine& /*engine*/) {}

}  // namespace curbside
