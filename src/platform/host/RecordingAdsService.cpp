#include "platform/host/RecordingAdsService.h"

#include "platform/base/Log.h"

namespace curbside {

void RecordingAdsService::showInterstitial() {
    requests_.push_back("show");
    ++shown_;
    // A shown interstitial is used up; the next one has to be loaded again.
    loaded_ = false;
    if (log_) log_->info("ads: interstitial shown");
    if (screen_)
        screen_->showInterstitial([log = log_] {
            if (log) log->info("ads: interstitial closed");
        });
}

}  // namespace curbside
