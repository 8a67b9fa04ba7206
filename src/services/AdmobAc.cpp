#include "services/AdmobAc.h"

#include "platform/AdsService.h"
#include "platform/Engine.h"

namespace curbside {

void AdmobAc::start() {
    if (AdsService* ads = engine().ads()) ads->showInterstitial();
}

}  // namespace curbside
