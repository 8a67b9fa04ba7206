#include "behaviours/levelislock.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace curbside {

void levelislock::islock() {
    if (Button* button = getComponent<Button>(); button && !button->interactable)
        engine().log().info("不能点击");
}

}  // namespace curbside
