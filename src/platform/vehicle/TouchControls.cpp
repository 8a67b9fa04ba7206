#include "platform/vehicle/TouchControls.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/CanvasElements.h"

namespace curbside {

float TouchPedal::pressValue() const {
    return engine().input().control(control);
}

void TouchPedal::update() {
    if (!active_) return;
    Input& input = engine().input();
    // Touch controls answer in real time: a paused game's pedals still move.
    float dt = engine().unscaledDeltaTime();
    float v = input.control(control);
    v = held_ ? std::min(1.0f, v + riseRate * dt) : std::max(0.0f, v - fallRate * dt);
    input.setControl(control, v);
    if (!held_ && v <= 0) active_ = false;
}

namespace {

// The wheel's axis under a point of the canvas: -1 at its left edge, 1 at its right.
float wheelAxis(const GameObject& wheel, float canvasX, const CanvasScaler::Fit& fit) {
    Rect r = CanvasElements::canvasRect(wheel, fit);
    if (r.width <= 0) return 0;
    return std::clamp((canvasX - (r.x + r.width * 0.5f)) / (r.width * 0.5f), -1.0f, 1.0f);
}

}  // namespace

void TouchSteeringWheel::pointerDown(Vec3 canvasPoint, const CanvasScaler::Fit& fit) {
    Drag(wheelAxis(gameObject(), canvasPoint.x, fit));
}

void TouchSteeringWheel::pointerDrag(Vec3 canvasPoint, const CanvasScaler::Fit& fit) {
    Drag(wheelAxis(gameObject(), canvasPoint.x, fit));
}

void TouchSteeringWheel::Drag(float axis) {
    held_ = true;
    active_ = true;
    engine().input().setControl("wheel", std::clamp(axis, -1.0f, 1.0f));
}

float TouchSteeringWheel::horizontal() const {
    return engine().input().control("wheel");
}

void TouchSteeringWheel::update() {
    if (!active_ || held_) return;
    Input& input = engine().input();
    float v = input.control("wheel");
    float step = returnRate * engine().unscaledDeltaTime();
    v = v > 0 ? std::max(0.0f, v - step) : std::min(0.0f, v + step);
    input.setControl("wheel", v);
    if (v == 0) active_ = false;
}

void TouchPedal::bind(Registry& registry) {
    ClassBuilder<TouchPedal>(registry, "TouchPedal")
        .base<Component>()
        .field("control", &TouchPedal::control)
        .field("riseRate", &TouchPedal::riseRate)
        .field("fallRate", &TouchPedal::fallRate)
        .method("PointerDown", &TouchPedal::PointerDown)
        .method("PointerUp", &TouchPedal::PointerUp);
}

void TouchSteeringWheel::bind(Registry& registry) {
    ClassBuilder<TouchSteeringWheel>(registry, "TouchSteeringWheel")
        .base<Component>()
        .field("returnRate", &TouchSteeringWheel::returnRate)
        .method("Drag", &TouchSteeringWheel::Drag)
        .method("Release", &TouchSteeringWheel::Release);
}

}  // namespace curbside
