#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace curbside {

/// Hides the listed interface objects and then itself, in the first frame it is active (or
/// when a button calls `UnActivated`).
class UI_UnActivated : public Component {
  public:
    static void bind(Registry& registry);

    std::vector<Ref<GameObject>> games;

    void update() override;
    void UnActivated();
};

}  // namespace curbside
