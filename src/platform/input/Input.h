#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/NamedValues.h"

namespace curbside {

/// Keyboard keys by their classic key codes (Delete is 127). Letters and digits are their
/// lower-case characters ('c' is 99); the ones the game names have enumerators of their own.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    A = 97,   ///< steers left
    C = 99,   ///< the next camera view
    D = 100,  ///< steers right
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
};

/// What the player's hands give the game this frame: keys that went down, named axes (the
/// keyboard's "Horizontal"), the accelerometer, and the on-screen controls by name
/// ("gas", "brake", "handbrake", "left", "right" press values, "wheel" for the touch wheel).
class Input {
  public:
    /// The key goes down in the next frame (reported by getKeyDown for that frame only).
    void pressKey(KeyCode key) { pending_.push_back(key); }
    /// Withdraws a press made since the last frame before the game sees it (a screen over the
    /// game that answers the key itself); false if there was none.
    bool takePendingKey(KeyCode key);
    /// Withdraws every press made since the last frame into `out`, in the order they were
    /// made (a screen over the game that takes every key).
    void takePendingKeys(std::vector<KeyCode>& out);
    bool getKeyDown(KeyCode key) const;
    /// The key went down this frame and nothing has taken the press yet: takes it. What acts
    /// on a press once (the interface's shortcut buttons) asks this, so that one press does
    /// one thing however many listeners see it; getKeyDown still answers true.
    bool takeKeyDown(KeyCode key);

    float getAxis(std::string_view name) const;
    void setAxis(std::string_view name, float value);

    Vec3 acceleration() const { return acceleration_; }
    void setAcceleration(Vec3 a) { acceleration_ = a; }

    float control(std::string_view name) const;
    void setControl(std::string_view name, float value);

    /// A key held down or let go (the window's keyboard). While any of the arrow keys or
    /// A / D is held, the "Horizontal" axis follows them: right minus left.
    void setKeyHeld(KeyCode key, bool held);
    bool getKey(KeyCode key) const;

    /// Called by the engine at the start of each frame.
    void beginFrame();
    void clear();

    /// "Backspace", "Tab", "Return" (or "Enter"), "Escape", "Space", "Delete", "UpArrow",
    /// "DownArrow", "RightArrow", "LeftArrow", and letters (either case) and digits by their
    /// character.
    static std::optional<KeyCode> keyFromName(std::string_view name);
    /// The name keyFromName reads back: the named keys as listed there, letters in upper case
    /// ("C"), digits; "" for KeyCode::None and for codes that have no name.
    static std::string keyName(KeyCode key);

  private:
    std::vector<KeyCode> pending_;
    std::vector<KeyCode> down_;
    std::vector<KeyCode> taken_;  ///< presses of this frame already acted on
    std::vector<KeyCode> held_;
    bool steeringKeys_ = false;  ///< the keyboard drives "Horizontal" (a key was held)
    NamedValues<float> axes_;
    NamedValues<float> controls_;
    Vec3 acceleration_;
};

}  // namespace curbside
