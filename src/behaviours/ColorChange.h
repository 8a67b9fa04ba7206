#pragma once

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

/// `RenkDegis` paints `rend`'s material pure red.
class ColorChange : public Component {
  public:
    static void bind(Registry& registry);

    Ref<MeshRenderer> rend;

    void RenkDegis();
};

}  // namespace curbside
