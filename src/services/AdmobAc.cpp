/*
 * Asks the engine's ads service for an interstitial at start, and does nothing when the engine has
 * no such service.
 */
#include "services/AdmobAc.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/host/AdsService.h"

namespace curbside {

void AdmobAc::start() {
    if (AdsService* ads = engine().ads()) ads->showInterstitial();
}

void AdmobAc::bind(Registry& registry) {
    ClassBuilder<AdmobAc>(registry, "AdmobAc").base<Component>();
}

}  // namespace curbside
