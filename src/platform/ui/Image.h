#pragma once

#include <cstdint>
#include <memory>

#include "platform/content/Sprite.h"
#include "platform/core/Component.h"

namespace curbside {

/// How much of an image a fill amount below 1 shows.
enum class FillMethod : std::uint8_t {
    Horizontal,  ///< from the left edge to the right: loading bars, the rev counter
    Vertical     ///< from the bottom edge up
};

/// A picture of the interface. The override picture, when set, is shown instead of the
/// picture; the fill amount (0 to 1) shows a part of it, as progress bars do: the rectangle
/// and the picture are cut alike, so the picture is not squeezed.
class Image : public Component {
  public:
    static void bind(Registry& registry);

    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;
    Color color = Color::white();
    float fillAmount = 1;  ///< 0 to 1; outside that, the nearer end
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Degrees the picture is drawn turned about its rectangle's centre, clockwise (the touch
    /// wheel as it is steered). Only the drawing turns: the rectangle the pointer hits and the
    /// children stay as they are.
    float rotation = 0;

    /// The picture actually shown: the override first.
    const Sprite* shownSprite() const {
        return overrideSprite ? overrideSprite.get() : sprite.get();
    }

    /// Join and leave the renderer's interface list (CanvasTracking).
    void onEnable() override;
    void onDisable() override;
};

}  // namespace curbside
