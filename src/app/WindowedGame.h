#pragma once

#include <filesystem>
#include <optional>

#include "app/Application.h"

namespace curbside {

/// The game played in its window: events, a frame of the measured length, the picture, until
/// the window closes, the game quits or `seconds` pass (0: no limit). The window follows the
/// player's settings (AppOptions::settings: graphics, keys, size, full screen, F11 kept). The
/// session is recorded as it goes (SessionRecorder): into `record` when given, and into the data
/// folder between two presses of F9.
class WindowedGame {
  public:
    struct Options {
        int width = 1280, height = 720;  ///< the window's size in pixels at start
        bool fullscreen = false;         ///< full screen from the start
        bool vsync = true;               ///< frames wait for the display's refresh
        double seconds = 0;
        bool glDebug = false;
        std::optional<std::filesystem::path> record;  ///< the whole session's recording
    };
    /// The exit status: 0 after a normal end, 1 when the window or the game cannot start.
    static int run(AppOptions app, const Options& options, Log& log);
};

}  // namespace curbside
