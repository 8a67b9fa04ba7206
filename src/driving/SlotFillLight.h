#pragma once

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

/// Lights a parking slot's fill while the player's car stands in it: when all four
/// checkpoints report the car (`GameController::hepsineGirdi` all 1, as the park detection
/// lights count), the fill's own material takes `parkedColor`; when the car leaves, its colour
/// from the start again.
class SlotFillLight : public Component {
  public:
    static void bind(Registry& registry);

    Ref<MeshRenderer> fill;
    Color parkedColor{0.15f, 0.9f, 0.3f, 0.55f};

    void start() override;
    void update() override;
    bool lit() const { return lit_; }

  private:
    Color idle_;
    bool lit_ = false;
};

}  // namespace curbside
