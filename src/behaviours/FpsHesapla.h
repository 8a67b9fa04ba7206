#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

/// The frame-time overlay: a smoothed frame time in milliseconds and the frame rate, drawn at
/// the top left of the screen in dark blue.
class FpsHesapla : public Component {
  public:
    static void bind(Registry& registry);

    void update() override;
    void onGUI() override;

    float smoothedFrameTime() const { return deltaTime; }
    /// "16.7 ms (60 fps)" for a smoothed frame time in seconds.
    static void format(float frameTime, std::string& out);

  private:
    float deltaTime = 0;  ///< exponential average of the frame time, seconds
    std::string text_;    ///< reused every frame
};

}  // namespace curbside
