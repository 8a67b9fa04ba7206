/*
 * Registers the driving scenes' components by calling the bind of each class in turn; a new
 * component needs its own call added here.
 */
#include "driving/DrivingClasses.h"

#include "driving/Career.h"
#include "driving/FinishAc.h"
#include "driving/FinishMenu.h"
#include "driving/GameController.h"
#include "driving/Judge_Win.h"
#include "driving/Parking.h"
#include "driving/SlotFillLight.h"

namespace curbside {

void registerDrivingClasses(Registry& registry) {
    Parking::bind(registry);
    SlotFillLight::bind(registry);
    Career::bind(registry);
    Judge_Win::bind(registry);
    FinishAc::bind(registry);
    FinishMenu::bind(registry);
    GameController::bind(registry);
}

}  // namespace curbside
