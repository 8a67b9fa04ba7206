/*
 * Passes Num to the Constant host on every onEnable, so reactivating the object reports it again;
 * without a host nothing is sent.
 */
#include "behaviours/ChangeState.h"

#include "platform/core/Registry.h"
#include "services/Constant.h"

namespace curbside {

void ChangeState::onEnable() {
    if (Constant* host = Constant::get(engine())) host->changeState(Num);
}

void ChangeState::bind(Registry& registry) {
    ClassBuilder<ChangeState>(registry, "ChangeState")
        .base<Component>()
        .field("Num", &ChangeState::Num);
}

}  // namespace curbside
