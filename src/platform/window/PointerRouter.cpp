/*
 * Offers presses and releases to the erase question, then to the host's overlay, and finds the
 * canvas element under those they leave. A press on the canvas is kept in held_ by pointer, and
 * its moves and release go to that element's target wherever the pointer has moved. The canvas is
 * asked first whether it still contains the element, which may have gone between events.
 */
#include "platform/window/PointerRouter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/PointerTarget.h"
#include "platform/window/EraseConfirm.h"
#include "platform/window/HostOverlay.h"

namespace curbside {

namespace {

// The nearest T on the element's own object or a parent, so a press on a child counts for the
// button around it.
template <class T>
T* upwards(Component* element) {
    for (GameObject* o = element ? &element->gameObject() : nullptr; o; o = o->parent())
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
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

void PointerRouter::routePointer(const PointerEvent& e) {
    switch (e.action) {
        case PointerEvent::Action::Down:
            down(e.pointer, e.x, e.y);
            break;
        case PointerEvent::Action::Move:
            move(e.pointer, e.x, e.y);
            break;
        case PointerEvent::Action::Up:
            up(e.pointer, e.x, e.y);
            break;
    }
}

void PointerRouter::down(int pointer, float x, float y) {
    if (pointer < 0 || pointer >= kPointers) return;
    Held& h = held_[std::size_t(pointer)];
    // Emptied first: a press taken above the canvas leaves no element for its later moves and
    // release.
    h = {};
    if (question_ && question_->pointerDown(x, y)) return;
    if (overlay_ && overlay_->pointerDown(pointer, x, y)) return;
    h.down = true;
    h.element = elementAt(x, y);
    h.button = upwards<Button>(h.element);
    if (auto* target = upwards<PointerTarget>(h.element))
        target->pointerDown(fit_.toCanvas(x, y), fit_);
}

void PointerRouter::move(int pointer, float x, float y) {
    if (pointer < 0 || pointer >= kPointers) return;
    bool covered = (question_ && question_->isOpen()) || (overlay_ && overlay_->covers());
    // Fingers do not hover, so the mouse alone sets this.
    if (pointer == kMouse) hovered_ = covered ? nullptr : upwards<Button>(elementAt(x, y));
    Held& h = held_[std::size_t(pointer)];
    if (!alive(h)) return;
    if (auto* target = upwards<PointerTarget>(h.element))
        target->pointerDrag(fit_.toCanvas(x, y), fit_);
}

void PointerRouter::up(int pointer, float x, float y) {
    if (pointer < 0 || pointer >= kPointers) return;
    Held h = held_[std::size_t(pointer)];
    held_[std::size_t(pointer)] = {};
    // A release the question takes is not offered to the overlay. The pressed target still hears
    // of a taken release, but as no click, so it can end its press.
    bool taken = (question_ && question_->pointerUp(x, y)) ||
                 (overlay_ && overlay_->pointerUp(pointer, x, y));
    if (!alive(h)) return;
    // A click: released over the same target it was pressed on.
    if (auto* target = upwards<PointerTarget>(h.element))
        target->pointerUp(!taken && upwards<PointerTarget>(elementAt(x, y)) == target);
}

}  // namespace curbside
