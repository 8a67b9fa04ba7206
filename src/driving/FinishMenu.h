#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// A marker a scene may put on a finish panel; it holds no data and does nothing.
class FinishMenu : public Component {
  public:
    static void bind(Registry& registry);
};

}  // namespace curbside
