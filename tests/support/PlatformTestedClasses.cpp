// The platform's test program links no game code, so it names the platform's classes only.
#include "platform/PlatformClasses.h"
#include "support/EngineFixture.h"

namespace curbside::test {

void registerTestedClasses(Registry& registry) {
    registerPlatformClasses(registry);
}

}  // namespace curbside::test
