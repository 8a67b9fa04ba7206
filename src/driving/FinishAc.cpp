/*
 * Hides the finish object at start and shows it on a trigger entry. Nothing here hides it again,
 * so repeated entries change nothing.
 */
#include "driving/FinishAc.h"

#include "platform/core/Registry.h"

namespace curbside {

void FinishAc::start() {
    if (GameObject* o = finish.get()) o->setActive(false);
}

void FinishAc::onTriggerEnter(Collider& /*other*/) {
    if (GameObject* o = finish.get()) o->setActive(true);
}

void FinishAc::bind(Registry& registry) {
    ClassBuilder<FinishAc>(registry, "FinishAc")
        .base<Component>()
        .field("finish", &FinishAc::finish);
}

}  // namespace curbside
