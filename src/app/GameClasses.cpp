/*
 * Passes one registry through the registration function of each game folder in a fixed order, and
 * gives an engine the function to call at start-up.
 */
#include "app/GameClasses.h"

#include "behaviours/BehaviourClasses.h"
#include "core/GameCoreClasses.h"
#include "core/Health.h"
#include "driving/DrivingClasses.h"
#include "localization/LocalizationClasses.h"
#include "menu/MenuClasses.h"
#include "platform/core/Engine.h"
#include "services/ServiceClasses.h"

namespace curbside {

void registerGameClasses(Registry& registry) {
    registerServiceClasses(registry);
    registerLocalizationClasses(registry);
    registerGameCoreClasses(registry);
    registerMenuClasses(registry);
    registerDrivingClasses(registry);
    registerBehaviourClasses(registry);
}

void installGameHooks(Engine& engine) {
    // Hands over the function's address; Health::Initialize does not run here.
    engine.setStartupHook(&Health::Initialize);
}

}  // namespace curbside
