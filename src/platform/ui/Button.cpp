#include "platform/ui/Button.h"

#include "platform/core/Registry.h"

namespace curbside {

void Button::bind(Registry& registry) {
    ClassBuilder<Button>(registry, "Button")
        .base<Component>()
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick);
}

}  // namespace curbside
