#pragma once

#include "platform/host/HostScreen.h"

namespace curbside::test {

/// A host screen with a full-screen page (a rewarded video, an advert) up or not, as a test
/// sets `up`: what the engine asks of a host screen, and nothing drawn.
class FullScreenPage : public HostScreen {
  public:
    bool up = false;
    void playVideo(double, std::function<void(bool)>) override {}
    void showTip(std::string_view) override {}
    void showPanel(std::string_view, std::string_view) override {}
    void showLink(std::string_view) override {}
    void showInterstitial(std::function<void()>) override {}
    bool holdsGame() const override { return up; }
    void advance(double) override {}
    void clear() override {}
};

}  // namespace curbside::test
