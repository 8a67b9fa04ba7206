#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Registry.h"

namespace curbside {

template <>
struct EnumNames<AnchorX> {
    static std::vector<std::string> get() { return {"Left", "Centre", "Right", "Stretch"}; }
};
template <>
struct EnumNames<AnchorY> {
    static std::vector<std::string> get() { return {"Top", "Middle", "Bottom", "Stretch"}; }
};

namespace {

// One direction of the layout: the element at `at`, `size` long in a parent designed
// `designed` long, now `length` long from `origin`; `anchor` 0 near edge, 1 centre, 2 far
// edge, 3 stretch. Gives the element's start, and its length in `size`.
float placeAlong(int anchor, float at, float& size, float designed, float origin, float length) {
    switch (anchor) {
        case 1:
            return origin + length * 0.5f + (at - designed * 0.5f);
        case 2:
            return origin + length - (designed - at);
        case 3:
            size = std::max(0.0f, size + length - designed);
            return origin + at;
        default:
            return origin + at;
    }
}

}  // namespace

Rect RectTransform::place(float designedWidth, float designedHeight, const Rect& parent) const {
    Rect r = rect;
    r.x = placeAlong(int(anchorX), rect.x, r.width, designedWidth, parent.x, parent.width);
    r.y = placeAlong(int(anchorY), rect.y, r.height, designedHeight, parent.y, parent.height);
    return r;
}

void RectTransform::bind(Registry& registry) {
    ClassBuilder<RectTransform>(registry, "RectTransform")
        .base<Component>()
        .field("rect", &RectTransform::rect)
        .field("anchorX", &RectTransform::anchorX)
        .field("anchorY", &RectTransform::anchorY);
}

}  // namespace curbside
