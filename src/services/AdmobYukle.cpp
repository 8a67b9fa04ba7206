#include "services/AdmobYukle.h"

#include "platform/AdsService.h"
#include "platform/Engine.h"

namespace curbside {

void AdmobYukle::start() {
    AdsService* ads = engine().ads();
    if (!ads) return;
    if (!ads->isInitialized()) ads->initialize();
    ads->loadInterstitial();
}

}  // namespace curbside
