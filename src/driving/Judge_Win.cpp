/*
 * Turns a trigger entry into a finish call on the shared GameController, with the tag tested first
 * and the last log line reached by every collider.
 */
#include "driving/Judge_Win.h"

#include "driving/GameController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace curbside {

void Judge_Win::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("drift")) {
        GameController* game = GameController::instance.get();
        // A null controller ends the test before oyunBiter is read.
        if (game && game->oyunBiter) {
            engine().log().info("胜利");
            game->CareerBitis();
        }
    }
    engine().log().info("进入触发器");
}

}  // namespace curbside

namespace curbside {

void Judge_Win::bind(Registry& registry) {
    ClassBuilder<Judge_Win>(registry, "Judge_Win").base<Component>();
}

}  // namespace curbside
