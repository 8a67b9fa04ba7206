#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace curbside {

/// Which part of its parent an element follows across the window, left to right.
enum class AnchorX : std::uint8_t {
    Left,    ///< keeps its distance from the parent's left edge
    Centre,  ///< keeps its offset from the parent's centre line
    Right,   ///< keeps its distance from the parent's right edge
    Stretch  ///< keeps both distances: grows and shrinks with the parent
};
/// The same, top to bottom.
enum class AnchorY : std::uint8_t { Top, Middle, Bottom, Stretch };

/// Where an interface element sits. `rect` is its rectangle as designed, in canvas units
/// relative to the top left of the nearest parent that has a RectTransform (origin top left,
/// x to the right, y downwards), with that parent at its own designed size; an element with no
/// such parent is placed on the canvas, designed at 1280 x 720 (CanvasScaler).
///
/// When the parent turns out wider or taller than designed (a wide or tall window, a parent
/// that stretches), the anchors say what the element keeps: its distance from the parent's
/// left or right edge or its offset from the centre, keeping its size; or, stretched, its
/// distance from both edges. The default, left and top, lays out exactly as the plain `rect`
/// always did. A single named anchor per direction stands for Unity's anchor-min, anchor-max
/// and pivot: the size only changes along a stretched direction, where both edges follow the
/// parent, so the point of the element that keeps its distance (the pivot) never matters.
class RectTransform : public Component {
  public:
    static void bind(Registry& registry);

    Rect rect;
    AnchorX anchorX = AnchorX::Left;
    AnchorY anchorY = AnchorY::Top;

    /// The element's rectangle in a parent designed at `designedWidth` x `designedHeight`
    /// that now covers `parent` (all in canvas units). A stretched size never goes below 0.
    Rect place(float designedWidth, float designedHeight, const Rect& parent) const;
};

}  // namespace curbside
