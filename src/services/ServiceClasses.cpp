/*
 * Gathers the service components' bind calls behind one function, so that the caller needs only a
 * registry and none of the classes.
 */
#include "services/ServiceClasses.h"

#include "services/AdmobAc.h"
#include "services/AdmobAcMenu.h"
#include "services/AdmobYukle.h"
#include "services/ButtonMgr.h"
#include "services/Constant.h"
#include "services/RatingMenu.h"
#include "services/RewardNode.h"
#include "services/SettingsChoice.h"
#include "services/SettingsKey.h"
#include "services/SettingsScreen.h"

namespace curbside {

// A new service component needs its own call here. The order is that of registration; AdmobYukle's
// early start comes from its startOrder.
void registerServiceClasses(Registry& registry) {
    AdmobYukle::bind(registry);
    AdmobAc::bind(registry);
    AdmobAcMenu::bind(registry);
    RatingMenu::bind(registry);
    Constant::bind(registry);
    RewardNode::bind(registry);
    ButtonMgr::bind(registry);
    SettingsScreen::bind(registry);
    SettingsChoice::bind(registry);
    SettingsKey::bind(registry);
}

}  // namespace curbside
