#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerTarget.h"

namespace curbside {

/// A clickable interface element. A click runs `onClick` (scene bindings, then run-time
/// listeners) when the button is interactable and its object is active. A pointer clicks it
/// when it is pressed and let go on the button (PointerTarget).
///
/// A button may also answer a key (`shortcut`, by its name in scenes and scripts: "Escape",
/// "C"): in the frame the key goes down, the one button the player sees on top among those
/// with that key is clicked (ButtonShortcuts), once per press.
class Button : public Component, public PointerTarget {
  public:
    static void bind(Registry& registry);

    bool interactable = true;
    Event onClick;
    KeyCode shortcut = KeyCode::None;  ///< None: no key presses it

    /// What a player's tap does. Returns false (and does nothing) when the button cannot be
    /// pressed now.
    bool click() {
        if (!interactable || !isActiveAndEnabled()) return false;
        onClick.invoke();
        return true;
    }
    /// A pointer let go over the button it pressed clicks it.
    void pointerUp(bool over) override {
        if (over) click();
    }

    /// When the button was last shown, as a count across the process that only grows: of two
    /// buttons the one shown later has the greater value.
    std::uint64_t shownOrder() const { return shownOrder_; }

    /// Join and leave the renderer's interface list (CanvasTracking).
    void onEnable() override;
    void onDisable() override;
    /// Hands the frame's press of `shortcut`, if any, to ButtonShortcuts.
    void update() override;

  private:
    /// Called as the button is shown (onEnable).
    void noteShown();

    std::uint64_t shownOrder_ = 0;
};

}  // namespace curbside
