#pragma once

namespace curbside {

/// What keeps the player's desktop settings (the window, the quality, the volumes, the keys,
/// the language), seen from the engine: only a handle the engine carries for the components
/// of the settings screen, which find it as a SettingsControl (platform/settings). Headless
/// runs without a settings file and bare engines have none.
class SettingsHost {
  public:
    virtual ~SettingsHost() = default;
};

}  // namespace curbside
