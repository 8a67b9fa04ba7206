#include "platform/ui/CanvasElements.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace {

CanvasElements::Kind kindOf(Component& c) {
    if (dynamic_cast<Text*>(&c)) return CanvasElements::Kind::Text;
    if (dynamic_cast<Button*>(&c)) return CanvasElements::Kind::Button;
    return CanvasElements::Kind::Image;
}

// Where the object sits in the hierarchy: whether its root outlives scene loads, then the
// sibling indices from its root down (the root's own index is its place among the engine's
// objects).
void hierarchyPath(const GameObject& o, std::vector<std::size_t>& path) {
    path.clear();
    const GameObject* at = &o;
    while (const GameObject* parent = at->parent()) {
        const auto& siblings = parent->children();
        path.push_back(
            std::size_t(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
        at = parent;
    }
    const auto& all = at->engine().objects();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == at; });
    path.push_back(std::size_t(it - all.begin()));
    // What outlives scene loads (an offer kept over every scene) draws above the scene's own
    // interface, though it was made first.
    path.push_back(at->persistent() ? 1 : 0);
    std::reverse(path.begin(), path.end());
}

// The nearest RectTransform on the object or above it, with the object that carries it.
const RectTransform* nearestRect(const GameObject*& at) {
    for (; at; at = at->parent())
        if (auto* t = at->getComponent<RectTransform>()) return t;
    return nullptr;
}

// The rect of `t` (carried by `owner`) on the canvas: placed in its parent's rect, which is
// laid out the same way first; the canvas itself, designed at the reference size, stands
// above the topmost one. Recursion as deep as the interface's nesting, without allocating.
Rect layout(const GameObject& owner, const RectTransform& t, const CanvasElements::Fit& fit) {
    const GameObject* above = owner.parent();
    const RectTransform* parent = nearestRect(above);
    if (!parent)
        return t.place(CanvasScaler::kReferenceWidth, CanvasScaler::kReferenceHeight,
                       Rect{0, 0, fit.width, fit.height});
    return t.place(parent->rect.width, parent->rect.height, layout(*above, *parent, fit));
}

}  // namespace

void CanvasElements::elementEnabled(Component& element) {
    if (!element.gameObject().getComponent<RectTransform>()) return;  // not on a canvas
    for (const Element& e : list_)
        if (e.component == &element) return;
    list_.push_back({&element, kindOf(element), {}});
    dirty_ = true;
}

void CanvasElements::elementDisabled(Component& element) {
    auto it = std::find_if(list_.begin(), list_.end(),
                           [&](const Element& e) { return e.component == &element; });
    if (it == list_.end()) return;
    list_.erase(it);  // keeps the order of the rest
}

Rect CanvasElements::canvasRect(const GameObject& object, const Fit& fit) {
    const GameObject* owner = &object;
    const RectTransform* t = nearestRect(owner);
    return t ? layout(*owner, *t, fit) : Rect{};
}

void CanvasElements::sort() {
    struct Keyed {
        std::vector<std::size_t> path;
        Element element;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list_.size());
    for (const Element& e : list_) {
        Keyed k{{}, e};
        hierarchyPath(e.component->gameObject(), k.path);
        keyed.push_back(std::move(k));
    }
    // A parent's path is a prefix of its children's, and a shorter prefix sorts first.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.path != b.path) return a.path < b.path;
        return a.element.kind < b.element.kind;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        list_[i] = keyed[i].element;
    dirty_ = false;
}

std::span<const CanvasElements::Element> CanvasElements::elements(const Fit& fit) {
    if (dirty_) sort();
    for (Element& e : list_)
        e.rect = canvasRect(e.component->gameObject(), fit);
    return list_;
}

Component* CanvasElements::hitElement(float x, float y, const Fit& fit) {
    auto all = elements(fit);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->kind == Kind::Text) continue;
        const Rect& r = it->rect;
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return it->component;
    }
    return nullptr;
}

GameObject* CanvasElements::hitTest(float x, float y, const Fit& fit) {
    Component* c = hitElement(x, y, fit);
    return c ? &c->gameObject() : nullptr;
}

bool CanvasElements::contains(const Component* element) const {
    return std::any_of(list_.begin(), list_.end(),
                       [&](const Element& e) { return e.component == element; });
}

}  // namespace curbside
