/*
 * Turns a pointer's press and drags into a value from 0 to 1, passed through setValue so that the
 * fill image matches.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/Image.h"

namespace curbside {

void Slider::setValue(float v) {
    // NaN fails the comparison too and becomes 0.
    value = v >= 0 ? std::min(v, 1.0f) : 0.0f;
    if (Image* bar = fill.get()) bar->fillAmount = value;
}

void Slider::follow(Vec3 canvasPoint, const CanvasScaler::Fit& fit) {
    Rect r = CanvasElements::canvasRect(gameObject(), fit);
    if (r.width <= 0) return;
    // At x 150.5 on a rect starting at 100 and 200 wide, 25.25 rounds to 25, giving 0.25.
    setValue(std::round((canvasPoint.x - r.x) / r.width * 100) / 100);
}

void Slider::pointerDown(Vec3 canvasPoint, const CanvasScaler::Fit& fit) {
    dragging_ = true;
    follow(canvasPoint, fit);
}

void Slider::pointerDrag(Vec3 canvasPoint, const CanvasScaler::Fit& fit) {
    // onDisable clears the flag as well, so later drags do nothing until a new press.
    if (dragging_) follow(canvasPoint, fit);
}

void Slider::pointerUp(bool) {
    dragging_ = false;
}

void Slider::bind(Registry& registry) {
    ClassBuilder<Slider>(registry, "Slider")
        .base<Component>()
        .property<float>(
            "value", [](Slider& s) { return s.value; }, [](Slider& s, float v) { s.setValue(v); })
        .field("fill", &Slider::fill);
}

}  // namespace curbside
