#include "behaviours/ChangeState.h"

#include "services/Constant.h"

namespace curbside {

void ChangeState::onEnable() {
    if (Constant* host = Constant::get(engine())) host->changeState(Num);
}

}  // namespace curbside
