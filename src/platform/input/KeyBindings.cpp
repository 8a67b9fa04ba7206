#include "platform/input/KeyBindings.h"

namespace curbside {

namespace {

struct ActionEntry {
    InputAction action;
    std::string_view name;
    KeyCode gameKey;  ///< the key the game's table reads for it
    KeyCode second;   ///< the table's other key for it, if any
    PadInput pad;
};
constexpr ActionEntry kActions[kInputActions] = {
    {InputAction::Gas, "gas", KeyCode::UpArrow, KeyCode::W, PadInput::RightTrigger},
    {InputAction::Brake, "brake", KeyCode::DownArrow, KeyCode::S, PadInput::LeftTrigger},
    {InputAction::Handbrake, "handbrake", KeyCode::Space, KeyCode::None, PadInput::A},
    {InputAction::Left, "left", KeyCode::LeftArrow, KeyCode::A, PadInput::StickLeft},
    {InputAction::Right, "right", KeyCode::RightArrow, KeyCode::D, PadInput::StickRight},
    {InputAction::Camera, "camera", KeyCode::C, KeyCode::None, PadInput::Y},
    {InputAction::Pause, "pause", KeyCode::Escape, KeyCode::None, PadInput::Start},
};

constexpr std::string_view kPadNames[kPadInputs] = {
    "",
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Start",
    "LeftShoulder",
    "RightShoulder",
    "LeftTrigger",
    "RightTrigger",
    "StickLeft",
    "StickRight",
    "StickUp",
    "StickDown",
    "DpadUp",
    "DpadDown",
    "DpadLeft",
    "DpadRight",
};

// Whether the game's table reads this key for some action.
bool inGameTable(KeyCode key) {
    for (const ActionEntry& a : kActions)
        if (a.gameKey == key || (a.second != KeyCode::None && a.second == key)) return true;
    return false;
}

}  // namespace

KeyBindings::KeyBindings() {
    for (const ActionEntry& a : kActions) {
        keys_[index(a.action)] = {a.gameKey, a.second};
        pads_[index(a.action)] = a.pad;
    }
}

KeyCode KeyBindings::key(InputAction action, int slot) const {
    if (slot < 0 || slot >= kKeysPerAction) return KeyCode::None;
    return keys_[index(action)][std::size_t(slot)];
}

std::optional<KeyBindings::Place> KeyBindings::placeOf(KeyCode key) const {
    if (key == KeyCode::None) return std::nullopt;
    for (int a = 0; a < kInputActions; ++a)
        for (int s = 0; s < kKeysPerAction; ++s)
            if (keys_[std::size_t(a)][std::size_t(s)] == key) return Place{InputAction(a), s};
    return std::nullopt;
}

std::optional<InputAction> KeyBindings::actionOf(PadInput input) const {
    if (input == PadInput::None) return std::nullopt;
    for (int a = 0; a < kInputActions; ++a)
        if (pads_[std::size_t(a)] == input) return InputAction(a);
    return std::nullopt;
}

std::optional<KeyBindings::Place> KeyBindings::setKey(InputAction action, int slot, KeyCode key) {
    if (slot < 0 || slot >= kKeysPerAction) return std::nullopt;
    Place here{action, slot};
    if (auto holder = placeOf(key); holder && !(*holder == here)) return holder;
    keys_[index(action)][std::size_t(slot)] = key;
    return std::nullopt;
}

std::optional<InputAction> KeyBindings::setPad(InputAction action, PadInput input) {
    if (auto holder = actionOf(input); holder && *holder != action) return holder;
    pads_[index(action)] = input;
    return std::nullopt;
}

KeyCode KeyBindings::gameKey(KeyCode pressed) const {
    if (pressed == KeyCode::None) return KeyCode::None;
    if (auto place = placeOf(pressed)) {
        // Each place gives the table's key of that place where the table has one, so that the
        // defaults hand every key on as it is.
        const ActionEntry& a = kActions[index(place->action)];
        return place->slot == 1 && a.second != KeyCode::None ? a.second : a.gameKey;
    }
    return inGameTable(pressed) ? KeyCode::None : pressed;
}

KeyCode KeyBindings::gameKeyOf(InputAction action) {
    return kActions[index(action)].gameKey;
}

std::string_view KeyBindings::actionName(InputAction action) {
    return kActions[index(action)].name;
}

std::optional<InputAction> KeyBindings::actionFromName(std::string_view name) {
    for (const ActionEntry& a : kActions)
        if (a.name == name) return a.action;
    return std::nullopt;
}

std::string_view KeyBindings::padName(PadInput input) {
    int i = static_cast<int>(input);
    return i >= 0 && i < kPadInputs ? kPadNames[i] : "";
}

std::optional<PadInput> KeyBindings::padFromName(std::string_view name) {
    for (int i = 1; i < kPadInputs; ++i)
        if (kPadNames[i] == name) return PadInput(i);
    return std::nullopt;
}

}  // namespace curbside
