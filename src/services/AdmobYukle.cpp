#include "services/AdmobYukle.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/host/AdsService.h"

namespace curbside {

void AdmobYukle::start() {
    AdsService* ads = engine().ads();
    if (!ads) return;
    if (!ads->isInitialized()) ads->initialize();
    ads->loadInterstitial();
}

void AdmobYukle::bind(Registry& registry) {
    // The ads service is ready before any other component of its scene starts.
    ClassBuilder<AdmobYukle>(registry, "AdmobYukle").base<Component>().startOrder(-200);
}

}  // namespace curbside
