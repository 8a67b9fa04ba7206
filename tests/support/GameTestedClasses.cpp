// The game's test program names every class: the platform's and the game's.
#include "app/GameClasses.h"
#include "platform/PlatformClasses.h"
#include "support/EngineFixture.h"

namespace curbside::test {

void registerTestedClasses(Registry& registry) {
    registerPlatformClasses(registry);
    registerGameClasses(registry);
}

}  // namespace curbside::test
