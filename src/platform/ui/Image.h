#pragma once

#include <memory>

#include "platform/content/Sprite.h"
#include "platform/core/Component.h"

namespace curbside {

/// A picture of the interface. The override picture, when set, is shown instead of the
/// picture; the fill amount (0 to 1) shows a part of it, as progress bars do.
class Image : public Component {
  public:
    static void bind(Registry& registry);

    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;
    Color color = Color::white();
    float fillAmount = 1;  ///< 0 to 1

    /// The picture actually shown: the override first.
    const Sprite* shownSprite() const {
        return overrideSprite ? overrideSprite.get() : sprite.get();
    }

    /// Join and leave the renderer's interface list (CanvasTracking).
    void onEnable() override;
    void onDisable() override;
};

}  // namespace curbside
