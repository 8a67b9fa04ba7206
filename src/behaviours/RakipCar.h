#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

/// A rival car: painted one of the first six `colors`, drawn at random when its scene starts.
class RakipCar : public Component {
  public:
    static void bind(Registry& registry);

    Ref<MeshRenderer> materials;  ///< the body's renderer; its own material copy is painted
    std::vector<Color> colors;    ///< at least six; later entries are never drawn

    void start() override;
};

}  // namespace curbside
