#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// On a level button: a press on a locked (not interactable) button is written to the log.
class levelislock : public Component {
  public:
    static void bind(Registry& registry);

    void islock();
};

}  // namespace curbside
