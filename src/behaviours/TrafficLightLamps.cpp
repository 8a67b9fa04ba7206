#include "behaviours/TrafficLightLamps.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace curbside {

void TrafficLightLamps::start() {
    light_ = gameObject().getComponent<TrafficLight>();
    // Each lamp gets its own material now, not in the first frame that changes it: the lights
    // of a town share the three lamp materials, and each shows its own state.
    for (Ref<MeshRenderer>* lamp : {&red, &amber, &green})
        if (MeshRenderer* r = lamp->get()) r->material();
    update();
}

void TrafficLightLamps::update() {
    if (!light_) return;
    TrafficLight::State state = light_->state();
    if (static_cast<int>(state) != shown_) show(state);
}

void TrafficLightLamps::show(TrafficLight::State state) {
    shown_ = static_cast<int>(state);
    // A dark lamp is not drawn at all: the light's housing shows its dark glass, and a town's
    // lights cost one draw call each, not three.
    auto set = [&](Ref<MeshRenderer>& lamp, TrafficLight::State on) {
        if (MeshRenderer* r = lamp.get()) {
            r->material().setFloat("_Intensity", state == on ? lit : dark);
            r->setEnabled(state == on);
        }
    };
    set(red, TrafficLight::Red);
    set(amber, TrafficLight::Amber);
    set(green, TrafficLight::Green);
}

void TrafficLightLamps::bind(Registry& registry) {
    ClassBuilder<TrafficLightLamps>(registry, "TrafficLightLamps")
        .base<Component>()
        .field("red", &TrafficLightLamps::red)
        .field("amber", &TrafficLightLamps::amber)
        .field("green", &TrafficLightLamps::green)
        .field("lit", &TrafficLightLamps::lit)
        .field("dark", &TrafficLightLamps::dark);
}

}  // namespace curbside
