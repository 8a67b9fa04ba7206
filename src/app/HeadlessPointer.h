#pragma once

#include "platform/ui/CanvasElements.h"
#include "platform/window/PointerRouter.h"

namespace curbside {

class Engine;
class HostOverlay;

/// The mouse and fingers of a run without a window (a recording played headless): the window's
/// own PointerRouter, hit-testing an interface list built from the engine's objects before each
/// press, move and release (ButtonShortcuts::collectShown), as the renderer's list would hold
/// them, on the layout of a window of the given size. The host's screens, when the run keeps
/// them, are asked first, as in the window.
class HeadlessPointer {
  public:
    HeadlessPointer() : router_(canvas_) {}
    HeadlessPointer(const HeadlessPointer&) = delete;
    HeadlessPointer& operator=(const HeadlessPointer&) = delete;

    /// The size of the window the layout is computed for, in pixels.
    void setWindowSize(int width, int height) { router_.setWindowSize(width, height); }
    void setOverlay(HostOverlay* overlay) { router_.setOverlay(overlay); }

    /// The router over what the engine shows now; use it before the engine changes again.
    PointerRouter& route(Engine& engine);

  private:
    CanvasElements canvas_;
    PointerRouter router_;
};

}  // namespace curbside
