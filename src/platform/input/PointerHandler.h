#pragma once

#include "platform/input/Input.h"

namespace curbside {

/// What the mouse and fingers act on: at the start of each frame the engine hands it, in the
/// order they happened, the pointer events queued in Input since the last frame
/// (Input::routePointers). The window's PointerRouter is one; a headless replay has its own.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;

    virtual void routePointer(const PointerEvent& event) = 0;
};

}  // namespace curbside
