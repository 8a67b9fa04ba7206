/*
 * Turns fingers and keys into named values held in the engine's Input, under the pedal's `control`
 * name or "wheel". Neither class stores its value: update reads it back from Input, moves it and
 * writes it again, so a value set there by other code is where the next step starts. Pointer calls
 * on a pedal only set flags and leave the ramp to update, while a drag of the wheel writes the
 * axis at once. The active flag stays set until the value is back at 0.
 */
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
    Input& input = engine().input();
    keyHeld_ = input.keyHolds(control);
    float key = input.keyPress(control);
    // An idle pedal returns before it writes, so a value that a script put under the same name
    // stays as it is.
    if (!active_ && !keyHeld_ && key <= 0) return;
    active_ = true;
    // Touch controls answer in real time: a paused game's pedals still move.
    float dt = engine().unscaledDeltaTime();
    float v = input.control(control);
    // At riseRate 4 a frame of 0.02 s adds 0.08, so full press takes a quarter of a second; the
    // bounds stop it at exactly 1 and 0.
    v = held_ ? std::min(1.0f, v + riseRate * dt) : std::max(0.0f, v - fallRate * dt);
    // The keyboard's part: the keys' own ramp (the steering), or all the way at once.
    v = std::max(v, key);
    input.setControl(control, v);
    if (!held_ && !keyHeld_ && v <= 0) active_ = false;
}

void TouchPedal::onDisable() {
    if (active_) engine().input().setControl(control, 0);
    held_ = keyHeld_ = active_ = false;
}

namespace {

// The wheel's axis under a point of the canvas: -1 at its left edge, 1 at its right.
float wheelAxis(const GameObject& wheel, float canvasX, const CanvasScaler::Fit& fit) {
    Rect r = CanvasElements::canvasRect(wheel, fit);
    if (r.width <= 0) return 0;
    // For a wheel 200 wide from x = 100, a pointer at 250 gives (250 - 200) / 100 = 0.5.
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

void TouchSteeringWheel::start() {
    picture_ = Ref<Image>(getComponent<Image>());
}

void TouchSteeringWheel::update() {
    Input& input = engine().input();
    if (active_ && !held_) {
        float v = input.control("wheel");
        float step = returnRate * engine().unscaledDeltaTime();
        // The bound at 0 keeps a step from overshooting the centre, so the test for exactly 0
        // below is reached: 0.02 less 0.05 gives 0.
        v = v > 0 ? std::max(0.0f, v - step) : std::min(0.0f, v + step);
        input.setControl("wheel", v);
        if (v == 0) active_ = false;
    }
    if (Image* picture = picture_.get()) {
        float steer = std::clamp(input.control("wheel") + input.getAxis("Horizontal"), -1.0f, 1.0f);
        picture->rotation = steer * turnAngle;
    }
}

void TouchSteeringWheel::onDisable() {
    if (active_) engine().input().setControl("wheel", 0);
    held_ = active_ = false;
}

void TouchPedal::bind(Registry& registry) {
    // Writing "pressed" acts as the finger only; it can still read true afterwards while a key
    // holds the pedal.
    ClassBuilder<TouchPedal>(registry, "TouchPedal")
        .base<Component>()
        .field("control", &TouchPedal::control)
        .field("riseRate", &TouchPedal::riseRate)
        .field("fallRate", &TouchPedal::fallRate)
        .property<bool>(
            "pressed", [](TouchPedal& p) { return p.pressed(); },
            [](TouchPedal& p, bool down) { down ? p.PointerDown() : p.PointerUp(); })
        .method("PointerDown", &TouchPedal::PointerDown)
        .method("PointerUp", &TouchPedal::PointerUp);
}

void TouchSteeringWheel::bind(Registry& registry) {
    ClassBuilder<TouchSteeringWheel>(registry, "TouchSteeringWheel")
        .base<Component>()
        .field("returnRate", &TouchSteeringWheel::returnRate)
        .field("turnAngle", &TouchSteeringWheel::turnAngle)
        .method("Drag", &TouchSteeringWheel::Drag)
        .method("Release", &TouchSteeringWheel::Release);
}

}  // namespace curbside
