/*
 * Polls the shared checkpoint flags every frame and recolours the fill only when the parked state
 * flips; start runs first and captures the colour to return to.
 */
#include "driving/SlotFillLight.h"

#include "driving/GameController.h"
#include "platform/core/Registry.h"

namespace curbside {

void SlotFillLight::start() {
    if (MeshRenderer* r = fill.get()) idle_ = r->material().color();
    lit_ = false;
}

void SlotFillLight::update() {
    const std::vector<int>& flags = GameController::hepsineGirdi;
    // Without the size test, an empty list would pass the loop as parked.
    bool in = flags.size() == 4;
    for (int flag : flags)
        in = in && flag == 1;
    if (in == lit_) return;
    lit_ = in;
    if (MeshRenderer* r = fill.get()) r->material().setColor(in ? parkedColor : idle_);
}

void SlotFillLight::bind(Registry& registry) {
    ClassBuilder<SlotFillLight>(registry, "SlotFillLight")
        .base<Component>()
        .field("fill", &SlotFillLight::fill)
        .field("parkedColor", &SlotFillLight::parkedColor);
}

}  // namespace curbside
