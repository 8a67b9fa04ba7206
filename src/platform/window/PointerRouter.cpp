#include "platform/window/PointerRouter.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasElements.h"
#include "platform/vehicle/TouchControls.h"
#include "platform/window/EraseConfirm.h"
#include "platform/window/HostOverlay.h"

namespace curbside {

namespace {

template <class T>
T* upwards(Component* element) {
    for (GameObject* o = element ? &element->gameObject() : nullptr; o; o = o->parent())
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

// The wheel's axis under the pointer: -1 at its left edge, 1 at its right.
float wheelAxis(const GameObject& wheel, float canvasX, const CanvasScaler::Fit& fit) {
    Rect r = CanvasElements::canvasRect(wheel, fit);
    if (r.width <= 0) return 0;
    return std::clamp((canvasX - (r.x + r.width * 0.5f)) / (r.width * 0.5f), -1.0f, 1.0f);
}

}  // namespace

Component* PointerRouter::elementAt(float x, float y) const {
    Vec3 c = fit_.toCanvas(x, y);
    return canvas_.hitElement(c.x, c.y, fit_);
}

bool PointerRouter::alive(const Held& held) const {
    return held.down && held.element && canvas_.contains(held.element);
}

const Button* PointerRouter::pressed() const {
    const Held& m = held_[kMouse];
    return alive(m) ? m.button : nullptr;
}

void PointerRouter::down(int pointer, float x, float y) {
    if (pointer < 0 || pointer >= kPointers) return;
    at_[std::size_t(pointer)] = {x, y};
    Held& h = held_[std::size_t(pointer)];
    h = {};
    if (question_ && question_->pointerDown(x, y)) return;
    if (overlay_ && overlay_->pointerDown(pointer, x, y)) return;
    h.down = true;
    h.element = elementAt(x, y);
    h.button = upwards<Button>(h.element);
    if (auto* pedal = upwards<TouchPedal>(h.element)) pedal->PointerDown();
    if (auto* wheel = upwards<TouchSteeringWheel>(h.element)) {
        wheel->Drag(wheelAxis(wheel->gameObject(), fit_.toCanvas(x, y).x, fit_));
    }
}

void PointerRouter::move(int pointer, float x, float y) {
    if (pointer < 0 || pointer >= kPointers) return;
    at_[std::size_t(pointer)] = {x, y};
    bool covered = (question_ && question_->isOpen()) || (overlay_ && overlay_->covers());
    if (pointer == kMouse) hovered_ = covered ? nullptr : upwards<Button>(elementAt(x, y));
    Held& h = held_[std::size_t(pointer)];
    if (!alive(h)) return;
    if (auto* wheel = upwards<TouchSteeringWheel>(h.element)) {
        wheel->Drag(wheelAxis(wheel->gameObject(), fit_.toCanvas(x, y).x, fit_));
    }
}

void PointerRouter::up(int pointer, float x, float y) {
    if (pointer < 0 || pointer >= kPointers) return;
    at_[std::size_t(pointer)] = {x, y};
    Held h = held_[std::size_t(pointer)];
    held_[std::size_t(pointer)] = {};
    bool taken = (question_ && question_->pointerUp(x, y)) ||
                 (overlay_ && overlay_->pointerUp(pointer, x, y));
    if (!alive(h)) return;
    if (auto* pedal = upwards<TouchPedal>(h.element)) pedal->PointerUp();
    if (auto* wheel = upwards<TouchSteeringWheel>(h.element)) wheel->Release();
    // A click: released over the same button it was pressed on.
    if (!taken && h.button && upwards<Button>(elementAt(x, y)) == h.button) h.button->click();
}

}  // namespace curbside
