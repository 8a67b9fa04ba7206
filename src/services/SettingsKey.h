#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

class Text;

/// One cell of the settings screen's controls page, on its button: an action's key (slot 0 or
/// 1) or its pad input (slot 2), which `label` names. Clicked (`pick`), its screen waits for
/// the key or pad input to bind there.
class SettingsKey : public Component {
  public:
    static void bind(Registry& registry);

    std::string action = "gas";  ///< KeyBindings::actionName
    int slot = 0;                ///< 0 and 1: the action's keys; 2: its pad input
    Ref<Text> label;

    static constexpr int kPadSlot = 2;

    void pick();
};

}  // namespace curbside
