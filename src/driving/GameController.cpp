#include "driving/GameController.h"

#include "platform/Engine.h"

namespace curbside {

void GameController::start() {
    instance = Ref<GameController>(this);
    engine().setTimeScale(1);
}

}  // namespace curbside
