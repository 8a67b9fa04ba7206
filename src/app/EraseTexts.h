#pragma once

#include "platform/window/EraseConfirm.h"

namespace curbside {

class Engine;

/// The window's erase question in the player's language: the text table's "erase.*" texts in
/// the language the localization manager holds (the saved "lang").
class EraseTexts {
  public:
    static EraseConfirm::Texts of(Engine& engine);
};

}  // namespace curbside
