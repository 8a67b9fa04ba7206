#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace curbside {

/// A clickable interface element. A click runs `onClick` (scene bindings, then run-time
/// listeners) when the button is interactable and its object is active.
class Button : public Component {
  public:
    static void bind(Registry& registry);

    bool interactable = true;
    Event onClick;

    /// What a player's tap does. Returns false (and does nothing) when the button cannot be
    /// pressed now.
    bool click() {
        if (!interactable || !isActiveAndEnabled()) return false;
        onClick.invoke();
        return true;
    }

    /// Join and leave the renderer's interface list (CanvasTracking).
    void onEnable() override;
    void onDisable() override;
};

}  // namespace curbside
