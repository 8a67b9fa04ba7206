/*
 * Logs a message when islock is called while the Button on the same object is not interactable;
 * with no Button, or an interactable one, it does nothing.
 */
#include "behaviours/levelislock.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

namespace curbside {

void levelislock::islock() {
    if (Button* button = getComponent<Button>(); button && !button->interactable)
        engine().log().info("不能点击");
}

void levelislock::bind(Registry& registry) {
    ClassBuilder<levelislock>(registry, "levelislock")
        .base<Component>()
        .method("islock", &levelislock::islock);
}

}  // namespace curbside
