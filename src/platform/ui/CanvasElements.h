#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/CanvasTracking.h"

namespace curbside {

class GameObject;

/// The interface elements that are drawn now: every enabled Image, Text and Button on an
/// active object that has a RectTransform, kept as they report (CanvasTracking), in the order
/// they are drawn and hit-tested.
///
/// Rectangles are in canvas units: origin at the window's top left, x to the right, y
/// downwards, on a canvas of the size the window gives it (CanvasScaler: 1280 x 720 in a
/// 16:9 window, wider or taller in others). Each element is placed in its parent's rectangle
/// by its RectTransform's rect and anchors (a button's label at 0, 0 covers its button), so
/// the drawing, the pointer's hit tests and the scripts' rectangles all come from canvasRect.
///
/// Draw order is the hierarchy's: a parent before its children, siblings in their order,
/// root objects in creation order; on one object the Image comes first, then the Text.
class CanvasElements : public CanvasTracking {
  public:
    enum class Kind : std::uint8_t { Image, Button, Text };
    struct Element {
        Component* component = nullptr;
        Kind kind = Kind::Image;
        Rect rect;  ///< in canvas units, as of the last call to elements()
    };
    using Fit = CanvasScaler::Fit;

    void elementEnabled(Component& element) override;
    void elementDisabled(Component& element) override;

    /// The elements in draw order, with their rects laid out on the canvas of `fit` (the
    /// reference canvas when not given). Sorting happens only after the list changed; the
    /// rects are refreshed on each call.
    std::span<const Element> elements(const Fit& fit = {});
    std::size_t size() const { return list_.size(); }

    /// The object of the topmost Image or Button whose rect on the canvas of `fit` holds the
    /// point (canvas units), or null. An image with no button still counts: a panel stops
    /// clicks reaching what lies under it.
    GameObject* hitTest(float x, float y, const Fit& fit = {});
    /// The same, as the element (Image or Button) that was hit.
    Component* hitElement(float x, float y, const Fit& fit = {});
    /// Whether the element is listed now (it is alive and shown).
    bool contains(const Component* element) const;

    /// The element's rect on the canvas of `fit`: its RectTransform (or, for an object without
    /// one, that of its nearest parent with one) placed in its parent's rect, the parent's in
    /// its own, up to the canvas itself. The one function every rectangle comes from.
    static Rect canvasRect(const GameObject& object, const Fit& fit = {});

  private:
    void sort();

    std::vector<Element> list_;
    bool dirty_ = false;
};

}  // namespace curbside
