#include "driving/GameController.h"

#include "menu/MenuController.h"
#include "platform/Engine.h"

namespace curbside {

void GameController::awake() {
    // No mode chosen (a driving scene started on its own) drives as Traffic.
    modeSec = MenuController::modeSec.empty() ? "Traffic" : MenuController::modeSec;
}

void GameController::start() {
    instance = Ref<GameController>(this);
    engine().setTimeScale(1);
}

}  // namespace curbside
