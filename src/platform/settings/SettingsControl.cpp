/*
 * Casts the engine's settings host to SettingsControl, giving null when it isn't one.
 */
#include "platform/settings/SettingsControl.h"

#include "platform/core/Engine.h"

namespace curbside {

SettingsControl* SettingsControl::of(const Engine& engine) {
    return dynamic_cast<SettingsControl*>(engine.settingsHost());
}

}  // namespace curbside
