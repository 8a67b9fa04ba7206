#include "services/AdmobYukle.h"

#include "platform/core/Engine.h"
#include "platform/host/AdsService.h"

namespace curbside {

void AdmobYukle::start() {
    AdsService* ads = engine().ads();
    if (!ads) return;
    if (!ads->isInitialized()) ads->initialize();
    ads->loadInterstitial();
}

}  // namespace curbside
