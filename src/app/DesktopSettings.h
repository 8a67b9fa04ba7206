#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/settings/SettingsControl.h"

namespace curbside {

class Application;
class GameWindow;
class Log;

/// The player's desktop settings as a session keeps them: read from the settings file at the
/// start, with this launch's command line over them, applied to the window, the renderer, the
/// keys, the mixer and the host as they change, and written back whenever the player changes
/// one (SettingsFile). What the command line set holds for this launch only and is never
/// written; a setting the player changes on the settings screen is theirs from then on.
class DesktopSettings : public SettingsControl {
  public:
    /// What this launch's command line set over the file.
    struct Overrides {
        std::optional<std::array<int, 2>> windowSize;  ///< --window-size
        std::optional<int> samples;                    ///< --msaa
        std::optional<std::string> language;           ///< --language
    };

    /// Reads `file`; none: the settings hold for the session only (a headless run).
    DesktopSettings(std::optional<std::filesystem::path> file, Log& log, Overrides overrides = {});

    const PlayerSettings& current() const override { return current_; }
    void change(const PlayerSettings& next, bool keep) override;
    std::uint64_t revision() const override { return revision_; }

    /// The window the settings reach from now on (null: none). It was opened as current()
    /// says; from here its graphics and keys follow them, and its size, full screen and (in a
    /// player's session, not `scripted`, whose frames are the script's) vertical sync follow
    /// every change. The machine's own quality is settled by what draws the window.
    void attachWindow(GameWindow* window, bool scripted);
    /// The app whose mixer and host the settings reach (null: none, as it stops). Its mixer
    /// takes the volumes now.
    void attachApp(Application* app);
    /// F11 switched full screen on or off: the setting follows, and is kept.
    void fullscreenSwitched(bool on);

    /// What the file holds (or will, once written): the player's settings without the command
    /// line's.
    const PlayerSettings& saved() const { return saved_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

  private:
    void recompute();
    /// What changed from `before` to current() reaches the window, the mixer and the host.
    void apply(const PlayerSettings& before);
    void save();

    std::optional<std::filesystem::path> file_;
    Log& log_;
    Overrides overrides_;
    PlayerSettings saved_;    ///< the file's and the player's changes
    PlayerSettings written_;  ///< what the file holds now
    PlayerSettings current_;  ///< saved_ with the machine's quality and the overrides
    bool drawsOnCpu_ = true;  ///< until a window says: a machine without a graphics card
    GameWindow* window_ = nullptr;
    bool scripted_ = false;
    Application* app_ = nullptr;
    std::uint64_t revision_ = 0;
};

}  // namespace curbside
