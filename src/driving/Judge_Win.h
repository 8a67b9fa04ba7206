#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// A Career finish trigger for objects tagged "drift": entering it while the run is live
/// finishes the level. Every entry is written to the log.
class Judge_Win : public Component {
  public:
    static void bind(Registry& registry);

    void onTriggerEnter(Collider& other) override;
};

}  // namespace curbside
