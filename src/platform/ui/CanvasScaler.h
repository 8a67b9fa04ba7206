#pragma once

#include "platform/base/Math.h"

namespace curbside {

/// How the interface's canvas meets the window. The interface is designed on a 1280 x 720
/// reference canvas; the window shows it scaled by the smaller of width / 1280 and
/// height / 720, so that all of the reference fits, and the canvas grows along the other
/// direction to fill the window instead of leaving bars: a 2560 x 1080 window has a canvas of
/// 1706.7 x 720 units at 1.5 pixels a unit, a 1080 x 1350 one 1280 x 1600 at 0.84. Canvas units
/// have their origin at the window's top left, x to the right, y downwards, as window pixels.
/// Elements keep their places on the reference canvas by their anchors (RectTransform).
class CanvasScaler {
  public:
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

    /// Canvas units to window pixels: window = canvas * scale.
    struct Fit {
        float scale = 1;                  ///< window pixels per canvas unit
        float width = kReferenceWidth;    ///< the canvas in its units (window width / scale)
        float height = kReferenceHeight;  ///< at least the reference in both directions
        Vec3 toWindow(float x, float y) const { return {x * scale, y * scale, 0}; }
        Vec3 toCanvas(float x, float y) const { return {x / scale, y / scale, 0}; }
        Rect toWindow(const Rect& r) const {
            return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
        }
    };

    /// The fit for a window of that size in pixels; the reference canvas at scale 1 for a
    /// window with no area.
    static Fit fit(int windowWidth, int windowHeight);
};

}  // namespace curbside
