#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// Tells the host application which screen shows, each time its object becomes active.
class ChangeState : public Component {
  public:
    static void bind(Registry& registry);

    int Num = 0;  ///< the screen number reported

    void onEnable() override;
};

}  // namespace curbside
