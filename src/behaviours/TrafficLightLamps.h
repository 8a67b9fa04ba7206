#pragma once

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/Traffic.h"

namespace curbside {

/// Shows a traffic light's state on its three lamps: the lamp of the state glows (its own
/// material's `_Intensity` at `lit`) and is drawn; the other two get `dark` and are not drawn
/// (their renderers switched off: the housing behind them shows dark glass). It sits beside
/// the TrafficLight on the same object and follows it every frame; a lamp left unset is
/// skipped.
class TrafficLightLamps : public Component {
  public:
    static void bind(Registry& registry);

    Ref<MeshRenderer> red;
    Ref<MeshRenderer> amber;
    Ref<MeshRenderer> green;
    float lit = 1.0f;   ///< emission strength of the lamp that is on (1: the lamp's full colour)
    float dark = 0.0f;  ///< of the two that are off

    void start() override;
    void update() override;

  private:
    void show(TrafficLight::State state);

    TrafficLight* light_ = nullptr;
    int shown_ = -1;  ///< the state the lamps show, -1 before the first frame
};

}  // namespace curbside
