#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

/// One choice of the settings screen, on its button: the setting and the value it chooses,
/// as the settings file writes them ("display.mode" "fullscreen", "graphics.quality" "low",
/// "language" "en"). Clicked (`pick`), it asks its screen (SettingsScreen, above it) to
/// choose; the screen tints it while it is the value in effect.
class SettingsChoice : public Component {
  public:
    static void bind(Registry& registry);

    std::string setting;
    std::string value;

    void pick();
};

}  // namespace curbside
