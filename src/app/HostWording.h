#pragma once

#include <string>
#include <string_view>

namespace curbside {

class Engine;

/// What the desktop host shows of the game's own Chinese texts (its tips), in the player's
/// language: a text the text table holds in Chinese is shown as that entry's text in the
/// language the localization manager holds (its English for "en"; a line break "@@" as a
/// space). A text the table does not hold, or one already in English, is shown as it came.
class HostWording {
  public:
    static std::string of(Engine& engine, std::string_view text);
};

}  // namespace curbside
