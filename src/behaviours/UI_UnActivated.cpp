/*
 * Deactivates the objects in games and then its own object, from the first update or an earlier
 * direct call.
 */
#include "behaviours/UI_UnActivated.h"

#include "platform/core/Registry.h"

namespace curbside {

void UI_UnActivated::update() {
    UnActivated();
}

void UI_UnActivated::UnActivated() {
    // Empty references are skipped, and nothing here switches the objects back on.
    for (const Ref<GameObject>& object : games)
        if (GameObject* o = object.get()) o->setActive(false);
    gameObject().setActive(false);
}

void UI_UnActivated::bind(Registry& registry) {
    ClassBuilder<UI_UnActivated>(registry, "UI_UnActivated")
        .base<Component>()
        .field("games", &UI_UnActivated::games)
        .method("UnActivated", &UI_UnActivated::UnActivated);
}

}  // namespace curbside
