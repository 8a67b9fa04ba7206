#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/ui/ButtonShortcuts.h"

namespace curbside {

void Button::noteShown() {
    // One count for the process: engines run one at a time on one thread, and only the order
    // of two values matters.
    static std::uint64_t shown = 0;
    shownOrder_ = ++shown;
}

void Button::update() {
    // The first button of the frame that sees the press takes it and picks the one it clicks;
    // every other button then finds it taken.
    if (shortcut != KeyCode::None && engine().input().takeKeyDown(shortcut))
        ButtonShortcuts::press(engine(), shortcut);
}

void Button::bind(Registry& registry) {
    ClassBuilder<Button>(registry, "Button")
        .base<Component>()
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .property<std::string>(
            "shortcut", [](Button& b) { return Input::keyName(b.shortcut); },
            [](Button& b, std::string name) {
                b.shortcut = name.empty() ? KeyCode::None : *Input::keyFromName(name);
            },
            [](const std::string& name) -> std::string {
                if (name.empty() || Input::keyFromName(name)) return "";
                return "unknown key \"" + name +
                       "\" (a key's name: Escape, Space, Return, Tab, Backspace, Delete, the "
                       "arrows UpArrow..LeftArrow, a letter or a digit; \"\" for none)";
            });
}

}  // namespace curbside
