#pragma once

#include <cstdint>

#include "platform/core/SettingsHost.h"
#include "platform/settings/PlayerSettings.h"

namespace curbside {

class Engine;

/// What the settings screen asks of the app's keeper of the player's settings: the settings
/// as they stand, and a change, applied at once (the window, the renderer, the mixer, the
/// keys, the host's channel) and kept in the settings file.
class SettingsControl : public SettingsHost {
  public:
    /// The settings in effect: the player's, with what this launch's command line set over
    /// them (`--window-size`, `--msaa`, `--language`). Its graphics are always set: the
    /// player's or the machine's own.
    virtual const PlayerSettings& current() const = 0;
    /// Applies `next` at once. `keep` writes it into the settings file too (a slider being
    /// dragged is applied as it moves and kept when let go). What differs from current() is
    /// the player's choice: it wins over the command line from then on, and is kept.
    virtual void change(const PlayerSettings& next, bool keep) = 0;
    /// Grows with every change of current(), whoever made it (the screen, F11), so that what
    /// shows the settings can tell it is out of date without comparing them.
    virtual std::uint64_t revision() const = 0;

    /// The engine's keeper, or null when it has none.
    static SettingsControl* of(const Engine& engine);
};

}  // namespace curbside
