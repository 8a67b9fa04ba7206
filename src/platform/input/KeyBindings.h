#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/input/Input.h"

namespace curbside {

/// What the player does with the keyboard and a pad while driving, each of it bindable.
enum class InputAction : int { Gas, Brake, Handbrake, Left, Right, Camera, Pause };
inline constexpr int kInputActions = 7;

/// What a game controller has to bind (SDL's mapped layout): its buttons, its triggers and its
/// left stick's four ways, each usable for any action. A trigger and the stick give how far
/// they are pushed (gas, brake and steering follow it), a button all or nothing.
enum class PadInput : int {
    None,
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger,
    StickLeft,
    StickRight,
    StickUp,
    StickDown,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr int kPadInputs = 19;  ///< None included

/// The player's keys and pad inputs for each action: up to two keys an action (the defaults
/// are those of the game's key table: Up / W the gas, Down / S the brake, Space the handbrake,
/// Left / A and Right / D steering, C the next camera view, Escape pause and the back key) and
/// one pad input (the right trigger the gas, the left the brake, A the handbrake, the stick
/// steering, Y the camera, Start the back key). A key or a pad input serves one place at most:
/// binding one that another place holds is refused.
///
/// The game itself reads the keys of its table (Input, the buttons' shortcuts); the window
/// turns what the player pressed into them (gameKey), so that scripts, recordings and the game
/// speak of the same keys whatever the player chose.
class KeyBindings {
  public:
    static constexpr int kKeysPerAction = 2;

    /// A place of a key: the action and which of its keys (0 or 1).
    struct Place {
        InputAction action = InputAction::Gas;
        int slot = 0;
        bool operator==(const Place&) const = default;
    };

    /// The game's table: every action with its default keys and pad input.
    KeyBindings();

    KeyCode key(InputAction action, int slot) const;
    PadInput pad(InputAction action) const { return pads_[index(action)]; }

    /// Puts `key` in that place (KeyCode::None empties it). Refused, with the place that holds
    /// the key, when another place holds it; the same key in its own place changes nothing.
    std::optional<Place> setKey(InputAction action, int slot, KeyCode key);
    /// Binds the action's pad input (PadInput::None: none); refused, with the action holding
    /// it, when another action has it.
    std::optional<InputAction> setPad(InputAction action, PadInput input);

    /// Where `key` is bound, if anywhere.
    std::optional<Place> placeOf(KeyCode key) const;
    /// The action `input` is bound to, if any.
    std::optional<InputAction> actionOf(PadInput input) const;

    /// The key the game reads for a key the player pressed: for a bound key the table's key of
    /// its place (the gas's first key gives UpArrow, its second W; an action with one key in the
    /// table gives it for both), so that the defaults hand every key on as it is; for a key of
    /// that table that no place has any more nothing (W once the gas's second key is I), so
    /// that it does nothing; any other key as it is (Return, Tab, letters the game has no use
    /// for).
    KeyCode gameKey(KeyCode pressed) const;
    /// The key of the game's table an action answers: the gas UpArrow, the brake DownArrow, the
    /// handbrake Space, steering LeftArrow and RightArrow, the camera C, pause Escape.
    static KeyCode gameKeyOf(InputAction action);

    /// "gas", "brake", "handbrake", "left", "right", "camera", "pause".
    static std::string_view actionName(InputAction action);
    static std::optional<InputAction> actionFromName(std::string_view name);
    /// "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "LeftTrigger",
    /// "RightTrigger", "StickLeft", "StickRight", "StickUp", "StickDown", "DpadUp", "DpadDown",
    /// "DpadLeft", "DpadRight"; "" for None.
    static std::string_view padName(PadInput input);
    static std::optional<PadInput> padFromName(std::string_view name);

    bool operator==(const KeyBindings&) const = default;

  private:
    static std::size_t index(InputAction a) { return static_cast<std::size_t>(a); }

    std::array<std::array<KeyCode, kKeysPerAction>, kInputActions> keys_{};
    std::array<PadInput, kInputActions> pads_{};
};

}  // namespace curbside
