#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/KeyBindings.h"
#include "platform/render/GraphicsSettings.h"

namespace curbside {

/// The window as the player keeps it.
struct DisplaySettings {
    bool fullscreen = false;
    int width = 1280, height = 720;  ///< pixels, out of full screen
    bool vsync = true;               ///< each frame waits for the display's refresh

    static constexpr int kMinSide = 64, kMaxSide = 16384;
    /// The sizes the settings screen offers (any size within the sides' limits is kept).
    static constexpr std::array<std::array<int, 2>, 3> kOffered{
        {{1280, 720}, {1600, 900}, {1920, 1080}}};

    bool operator==(const DisplaySettings&) const = default;
};

/// The volumes, 0 to 1, over the game's own: the master volume over everything the listener
/// hears (the pause's mute included), the music's over the scenes' music, the effects' over
/// every other sound. The game's music and effects switches still silence their part.
struct SoundSettings {
    float master = 1, music = 1, effects = 1;

    bool operator==(const SoundSettings&) const = default;
};

/// What a player of the desktop game sets on its settings screen and keeps between launches
/// (SettingsFile), apart from the game's own saved progress and switches: the window, the 3D
/// scene's quality, the volumes, the keys and pad inputs, and the interface's language.
struct PlayerSettings {
    DisplaySettings display;
    /// None: the machine's own preset (GraphicsSettings::defaultFor), settled once the window
    /// knows what draws it, so that a player who never chose gets each machine's.
    std::optional<GraphicsSettings> graphics;
    SoundSettings sound;
    KeyBindings controls;
    /// "zh" or "en"; empty: the desktop's (its locale's).
    std::string language;
    /// Lines of settings this game does not know, as they were (written by a later version):
    /// kept, and written back after the others.
    std::vector<std::string> unknownLines;

    bool operator==(const PlayerSettings&) const = default;

    /// The graphics as drawn: the chosen ones, or the machine's preset.
    GraphicsSettings graphicsFor(bool drawsOnCpu) const {
        return graphics ? *graphics
                        : GraphicsSettings::preset(GraphicsSettings::defaultFor(drawsOnCpu));
    }
};

}  // namespace curbside
