#pragma once

namespace curbside {

/// The interstitial ads service.
class AdsService {
  public:
    virtual ~AdsService() = default;
    /// True once `initialize` has run in this run of the app.
    virtual bool isInitialized() const = 0;
    virtual void initialize() = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialLoaded() const = 0;
    virtual void showInterstitial() = 0;
};

}  // namespace curbside
