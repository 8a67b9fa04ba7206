#include "driving/FinishAc.h"

namespace curbside {

void FinishAc::start() {
    if (GameObject* o = finish.get()) o->setActive(false);
}

void FinishAc::onTriggerEnter(Collider& /*other*/) {
    if (GameObject* o = finish.get()) o->setActive(true);
}

}  // namespace curbside
