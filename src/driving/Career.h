#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// The finish trigger of a Career level: the player's car entering it while the run is live
/// finishes the level (`GameController::CareerBitis`).
class Career : public Component {
  public:
    static void bind(Registry& registry);

    void onTriggerEnter(Collider& other) override;
};

}  // namespace curbside
