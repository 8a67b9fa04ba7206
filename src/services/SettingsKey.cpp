/*
 * Links a button on the controls page to one action and slot, and hands itself to the screen above
 * when clicked. Both fields are checked as they are set, so a misspelt action or a slot such as 3
 * is reported by name or number. The binding itself is done by SettingsScreen.
 */
#include "services/SettingsKey.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/Text.h"
#include "services/SettingsScreen.h"

namespace curbside {

// The cell passes itself, since the screen later reads its action and slot to know what to bind.
// With no screen above, the click does nothing.
void SettingsKey::pick() {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* screen = o->getComponent<SettingsScreen>()) {
            screen->capture(*this);
            return;
        }
}

void SettingsKey::bind(Registry& registry) {
    ClassBuilder<SettingsKey>(registry, "SettingsKey")
        .base<Component>()
        .checkedField<std::string>("action", &SettingsKey::action,
                                   [](const std::string& name) -> std::string {
                                       if (KeyBindings::actionFromName(name)) return "";
                                       return "not an action: \"" + name +
                                              "\" (gas, brake, handbrake, left, right, camera, "
                                              "pause)";
                                   })
        .checkedField<int>("slot", &SettingsKey::slot,
                           [](const int& slot) -> std::string {
                               if (slot >= 0 && slot <= kPadSlot) return "";
                               return "not a key cell: " + std::to_string(slot) +
                                      " (0 and 1 the keys, 2 the pad input)";
                           })
        .field("label", &SettingsKey::label)
        .method("pick", &SettingsKey::pick);
}

}  // namespace curbside
