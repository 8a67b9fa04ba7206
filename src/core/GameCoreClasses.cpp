/*
 * Hands one registry to the bind of each core component, so the classes can be looked up by name.
 */
#include "core/GameCoreClasses.h"

#include "core/AcilisLoading.h"
#include "core/Dondestory.h"
#include "core/Health.h"

namespace curbside {

void registerGameCoreClasses(Registry& registry) {
    Health::bind(registry);
    AcilisLoading::bind(registry);
    MainMenuLoadData::bind(registry);
    Dondestory::bind(registry);
    Dontsetroy::bind(registry);
}

}  // namespace curbside
