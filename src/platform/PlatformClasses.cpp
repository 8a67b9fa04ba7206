#include "platform/PlatformClasses.h"

#include "platform/audio/AudioClasses.h"
#include "platform/core/CoreClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/render/RenderClasses.h"
#include "platform/ui/UiClasses.h"
#include "platform/vehicle/VehicleClasses.h"

namespace curbside {

void registerPlatformClasses(Registry& registry) {
    // Room by room, bottom first: every class's base is registered before it.
    registerCoreClasses(registry);
    registerUiClasses(registry);
    registerRenderClasses(registry);
    registerAudioClasses(registry);
    registerPhysicsClasses(registry);
    registerVehicleClasses(registry);
}

}  // namespace curbside
