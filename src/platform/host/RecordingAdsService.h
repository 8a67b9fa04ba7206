#pragma once

#include <string>
#include <vector>

#include "platform/host/AdsService.h"
#include "platform/host/HostScreen.h"

namespace curbside {

class Log;

/// Stand-in for the interstitial ads service: an interstitial is "loaded" once asked for and
/// "shown" by logging it, and on a screen (the window's) as a full-screen advert until the
/// player closes it, the game standing still behind it. Every request is recorded
/// ("initialize", "load", "show").
class RecordingAdsService : public AdsService {
  public:
    explicit RecordingAdsService(Log* log = nullptr) : log_(log) {}

    bool isInitialized() const override { return initialized_; }
    void initialize() override {
        requests_.push_back("initialize");
        initialized_ = true;
    }
    void loadInterstitial() override {
        requests_.push_back("load");
        loaded_ = true;
    }
    bool isInterstitialLoaded() const override { return loaded_; }
    void showInterstitial() override;

    /// Where adverts are seen; null: nowhere (headless).
    void setScreen(HostScreen* screen) { screen_ = screen; }

    const std::vector<std::string>& requests() const { return requests_; }
    int shownCount() const { return shown_; }

  private:
    Log* log_;
    HostScreen* screen_ = nullptr;
    std::vector<std::string> requests_;
    bool initialized_ = false;
    bool loaded_ = false;
    int shown_ = 0;
};

}  // namespace curbside
