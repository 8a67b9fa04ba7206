#include "platform/ui/ButtonShortcuts.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/Image.h"

namespace curbside {

namespace {

// The button a tap on `element` presses: the first one up the hierarchy (a label's image
// presses its button), as the window's pointer has it.
Button* buttonOf(Component* element) {
    for (GameObject* o = element ? &element->gameObject() : nullptr; o; o = o->parent())
        if (auto* b = o->getComponent<Button>()) return b;
    return nullptr;
}

}  // namespace

Button* ButtonShortcuts::target(Engine& engine, KeyCode key) {
    if (key == KeyCode::None) return nullptr;
    CanvasElements canvas;
    collectShown(engine, canvas);
    Button* best = nullptr;
    for (const CanvasElements::Element& e : canvas.elements()) {
        if (e.kind != CanvasElements::Kind::Button) continue;
        auto* button = static_cast<Button*>(e.component);
        if (button->shortcut != key || !button->interactable) continue;
        float x = e.rect.x + e.rect.width * 0.5f, y = e.rect.y + e.rect.height * 0.5f;
        if (buttonOf(canvas.hitElement(x, y)) != button) continue;
        // In draw order, so a later one of equal age wins.
        if (!best || button->shownOrder() >= best->shownOrder()) best = button;
    }
    return best;
}

void ButtonShortcuts::collectShown(Engine& engine, CanvasElements& canvas) {
    // What catches a tap: every shown image and button (texts never do).
    for (const auto& object : engine.objects()) {
        if (!object->activeInHierarchy() || object->destroyPending()) continue;
        for (const auto& c : object->components())
            if (c->enabled() && (dynamic_cast<Image*>(c.get()) || dynamic_cast<Button*>(c.get())))
                canvas.elementEnabled(*c);
    }
}

bool ButtonShortcuts::press(Engine& engine, KeyCode key) {
    Button* button = target(engine, key);
    return button && button->click();
}

}  // namespace curbside
