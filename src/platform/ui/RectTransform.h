#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// Where an interface element sits: a rectangle on the 1280 x 720 reference canvas, relative
/// to its parent element.
class RectTransform : public Component {
  public:
    static void bind(Registry& registry);

    Rect rect;
};

}  // namespace curbside
