#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/PlayerSettings.h"

namespace curbside {

class Log;

/// The player's settings as a small text file of the game's own, `settings.txt`: one `key =
/// value` a line, `#` starting a comment line, blank lines ignored:
///
///     display.mode = windowed            (or fullscreen)
///     display.size = 1280x720
///     display.vsync = on                 (on or off)
///     graphics.quality = medium          (low, medium, high or custom; none: the machine's)
///     graphics.render_scale = 100        (custom only: percent, 25 to 100)
///     graphics.shadows = on              (custom only)
///     graphics.multisampling = 0         (custom only: 0, 2, 4 or 8)
///     graphics.draw_distance = 100       (custom only: percent of the far clip, 25 to 100)
///     sound.master = 100                 (percent, 0 to 100; also sound.music, sound.effects)
///     keys.gas = UpArrow W               (up to two keys by their script names, or none)
///     pad.gas = RightTrigger             (a pad input by name, or none)
///     language = en                      (zh or en; none: the desktop's)
///
/// Read tolerantly: a line that is not `key = value`, names an unknown setting or holds a value
/// that does not fit is reported in the log (`FILE:LINE: what`) and that setting keeps its
/// default; every other line still counts. A key or pad input bound twice keeps the earlier
/// line's and reports the later, whose action keeps its defaults. Unknown settings are kept
/// and written back. Written whole, into a new file beside it that then replaces it, so that
/// the file is either the old one or the new one, never half of either.
class SettingsFile {
  public:
    static constexpr std::string_view kFileName = "settings.txt";
    /// A settings file is small; a larger one is not read (and the defaults are used).
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    /// The settings in `file`; a file that is not there gives the defaults without a word.
    static PlayerSettings read(const std::filesystem::path& file, Log& log);
    /// The settings in `text`, the faults reported as `name:LINE: what`.
    static PlayerSettings parse(std::string_view text, std::string_view name, Log& log);
    /// The file's text for `settings`.
    static std::string format(const PlayerSettings& settings);
    /// The value `key` has in `settings`, as the file writes it ("fullscreen", "1600x900",
    /// "low" or "custom", "75", "UpArrow W", "RightTrigger", "en"); a graphics detail is given
    /// whatever the quality. Nothing for a key the file does not know, for the graphics while
    /// they are the machine's own, and for the language while it is the desktop's.
    static std::optional<std::string> value(const PlayerSettings& settings, std::string_view key);
    /// Writes `settings` into `file` (its folder made when missing); false with the reason.
    static bool write(const std::filesystem::path& file, const PlayerSettings& settings,
                      std::string& error);
};

}  // namespace curbside
