#include "behaviours/UI_UnActivated.h"

namespace curbside {

void UI_UnActivated::update() {
    UnActivated();
}

void UI_UnActivated::UnActivated() {
    for (const Ref<GameObject>& object : games)
        if (GameObject* o = object.get()) o->setActive(false);
    gameObject().setActive(false);
}

}  // namespace curbside
