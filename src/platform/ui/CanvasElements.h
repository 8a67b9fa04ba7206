#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Math.h"
#include "platform/ui/CanvasTracking.h"

namespace curbside {

class GameObject;

/// The interface elements that are drawn now: every enabled Image, Text and Button on an
/// active object that has a RectTransform, kept as they report (CanvasTracking), in the order
/// they are drawn and hit-tested.
///
/// Rectangles are in reference canvas units: 1280 x 720, origin at the top left, x to the
/// right, y downwards. A RectTransform's rect is relative to the nearest parent that has one
/// (a button's label at 0, 0 covers its button), so an element's canvas rect is the sum of
/// the offsets up its chain. The canvas is scaled to the window keeping its aspect and
/// centred, with bars on the longer side (see Fit).
///
/// Draw order is the hierarchy's: a parent before its children, siblings in their order,
/// root objects in creation order; on one object the Image comes first, then the Text.
class CanvasElements : public CanvasTracking {
  public:
    static constexpr float kWidth = 1280, kHeight = 720;

    enum class Kind : std::uint8_t { Image, Button, Text };
    struct Element {
        Component* component = nullptr;
        Kind kind = Kind::Image;
        Rect rect;  ///< in canvas units, as of the last call to elements()
    };

    /// Canvas units to window pixels: window = offset + canvas * scale.
    struct Fit {
        float scale = 1, offsetX = 0, offsetY = 0;
        Vec3 toWindow(float x, float y) const {
            return {offsetX + x * scale, offsetY + y * scale, 0};
        }
        Vec3 toCanvas(float x, float y) const {
            return {(x - offsetX) / scale, (y - offsetY) / scale, 0};
        }
    };
    static Fit fit(int windowWidth, int windowHeight);

    void elementEnabled(Component& element) override;
    void elementDisabled(Component& element) override;

    /// The elements in draw order, with their rects brought up to date. Sorting happens only
    /// after the list changed; the rects are refreshed on each call.
    std::span<const Element> elements();
    std::size_t size() const { return list_.size(); }

    /// The object of the topmost Image or Button whose rect holds the point (canvas units),
    /// or null. An image with no button still counts: a panel stops clicks reaching what lies
    /// under it.
    GameObject* hitTest(float x, float y);
    /// The same, as the element (Image or Button) that was hit.
    Component* hitElement(float x, float y);
    /// Whether the element is listed now (it is alive and shown).
    bool contains(const Component* element) const;

    /// The element's rect on the canvas: its own rect moved by every RectTransform above it.
    static Rect canvasRect(const GameObject& object);

  private:
    void sort();

    std::vector<Element> list_;
    bool dirty_ = false;
};

}  // namespace curbside
