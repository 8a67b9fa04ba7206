#include "services/AdmobAc.h"

#include "platform/core/Engine.h"
#include "platform/host/AdsService.h"

namespace curbside {

void AdmobAc::start() {
    if (AdsService* ads = engine().ads()) ads->showInterstitial();
}

}  // namespace curbside
