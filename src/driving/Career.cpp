/*
 * Ends a Career run when an object tagged as the player enters the finish volume, by calling the
 * scene's driving controller.
 */
#include "driving/Career.h"

#include "driving/GameController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace curbside {

void Career::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    GameController* game = GameController::instance.get();
    // GameController::start sets oyunBiter for Career and Parking; until then an entry is ignored.
    if (!game || !game->oyunBiter) return;
    engine().log().info("胜利");
    game->CareerBitis();
}

}  // namespace curbside

namespace curbside {

void Career::bind(Registry& registry) {
    ClassBuilder<Career>(registry, "Career").base<Component>();
}

}  // namespace curbside
