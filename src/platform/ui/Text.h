#pragma once

#include <string>

#include "platform/core/Component.h"

namespace curbside {

/// A text label of the interface.
class Text : public Component {
  public:
    static void bind(Registry& registry);

    std::string text;              ///< what the label shows (UTF-8)
    Color color = Color::white();  ///< 0 to 1 per channel
    int fontSize = 24;             ///< interface units

    /// Join and leave the renderer's interface list (CanvasTracking).
    void onEnable() override;
    void onDisable() override;
};

}  // namespace curbside
