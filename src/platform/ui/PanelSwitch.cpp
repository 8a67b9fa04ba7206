/*
 * Registers the target list and the three switching methods by name, which is how a button's
 * binding can refer to them.
 */
#include "platform/ui/PanelSwitch.h"

#include "platform/core/Registry.h"

namespace curbside {

void PanelSwitch::bind(Registry& registry) {
    ClassBuilder<PanelSwitch>(registry, "PanelSwitch")
        .base<Component>()
        .field("targets", &PanelSwitch::targets)
        .method("Show", &PanelSwitch::Show)
        .method("Hide", &PanelSwitch::Hide)
        .method("Toggle", &PanelSwitch::Toggle);
}

}  // namespace curbside
