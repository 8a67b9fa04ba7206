/*
 * Links a button on the settings screen to the setting and value it stands for. The setting's name
 * is checked when the field is set, but the value is judged only on a click, by
 * SettingsScreen::choose.
 */
#include "services/SettingsChoice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "services/SettingsScreen.h"

namespace curbside {

namespace {

// These names match the branches of SettingsScreen::choose; one added only here would pass the
// check and then be refused when clicked.
constexpr std::string_view kSettings[] = {
    "display.mode",           "display.size",           "display.vsync",
    "graphics.quality",       "graphics.render_scale",  "graphics.shadows",
    "graphics.multisampling", "graphics.draw_distance", "language",
};

}  // namespace

// Climbs from its own object to the nearest screen, and does nothing if there is none.
void SettingsChoice::pick() {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* screen = o->getComponent<SettingsScreen>()) {
            screen->choose(setting, value);
            return;
        }
}

void SettingsChoice::bind(Registry& registry) {
    ClassBuilder<SettingsChoice>(registry, "SettingsChoice")
        .base<Component>()
        .checkedField<std::string>("setting", &SettingsChoice::setting,
                                   [](const std::string& name) -> std::string {
                                       for (std::string_view s : kSettings)
                                           if (s == name) return "";
                                       return "not a setting of the settings screen: \"" + name +
                                              "\"";
                                   })
        .field("value", &SettingsChoice::value)
        .method("pick", &SettingsChoice::pick);
}

}  // namespace curbside
