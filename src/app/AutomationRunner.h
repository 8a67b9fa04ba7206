#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

namespace curbside {

/// Plays an automation script headless (or in the game's window, Options::window): the same engine,
/// scenes and stores as a normal run, with frames advanced by the script. Exit status: 0 when every
/// expect held, 1 when one or more failed, 2 when the script is wrong or cannot go on (printed as
/// FILE:LINE: message). The command set is documented in docs/AUTOMATION.md; the commands
/// themselves are in ScriptCommands and ScriptExpectations, the paths they name are resolved by
/// ValuePath.
class AutomationRunner {
  public:
    struct Options {
        std::filesystem::path script;
        std::filesystem::path contentDir;
        std::optional<std::filesystem::path> dataDir;  ///< none: a fresh temporary folder
        std::uint64_t seed = 1;
        bool quietLog = false;  ///< keep the engine's log off standard error
        bool window = false;    ///< play in the game's window (drawn each frame)
        bool glDebug = false;   ///< in the window: a GL error stops the script
        int samples = -1;       ///< in the window: multisampling (GameWindow::Options::samples)
        /// The settings file's folder; none: the data folder, so that a script never reads the
        /// player's own settings.
        std::optional<std::filesystem::path> configDir;
        /// Record the session as a script that replays it (SessionRecorder), written there.
        std::optional<std::filesystem::path> record;
    };

    AutomationRunner(Options options, std::ostream& out, std::ostream& err);
    ~AutomationRunner();

    /// Runs the whole script and returns the exit status.
    int run();

  private:
    /// Plays the lines of `in` with the saved data in `dataDir`; returns the exit status.
    int play(std::istream& in, const std::filesystem::path& dataDir);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace curbside
