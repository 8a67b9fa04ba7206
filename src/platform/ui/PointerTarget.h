#pragma once

#include "platform/base/Math.h"
#include "platform/ui/CanvasScaler.h"

namespace curbside {

/// What the mouse and fingers act on in the interface, a component beside an element's
/// RectTransform (a button, an on-screen pedal, the touch wheel). A pointer router takes each
/// press to the topmost element under it and up the hierarchy to the first object with a
/// target, and tells that target what the pointer does until it lets go. Points are in canvas
/// units, with the canvas' fit to the window, so that a target can place them within its own
/// rectangle as drawn (CanvasElements::canvasRect).
class PointerTarget {
  public:
    virtual ~PointerTarget() = default;

    /// A pointer pressed on the target.
    virtual void pointerDown(Vec3 /*canvasPoint*/, const CanvasScaler::Fit& /*fit*/) {}
    /// The pointer pressed on it moved, wherever it now is.
    virtual void pointerDrag(Vec3 /*canvasPoint*/, const CanvasScaler::Fit& /*fit*/) {}
    /// The pointer let go. `over`: released over this same target, and no host screen over
    /// the game took the release (a tap: a button clicks).
    virtual void pointerUp(bool /*over*/) {}
    /// Whether the target is held down now, by a pointer or otherwise (an on-screen pedal under
    /// its key): the interface draws it pressed, as a button held by the mouse.
    virtual bool shownPressed() const { return false; }
};

}  // namespace curbside
