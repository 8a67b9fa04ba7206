#pragma once

#include "platform/input/PointerHandler.h"
#include "platform/ui/CanvasElements.h"
#include "platform/window/PointerRouter.h"

namespace curbside {

class Application;
class HostOverlay;

/// The mouse and fingers of a run without a window (a recording played headless): the window's
/// own PointerRouter, hit-testing an interface list built from the engine's objects before each
/// press, move and release (ButtonShortcuts::collectShown), as the renderer's list would hold
/// them, on the layout of a window of the given size. The app's engine hands it the events
/// queued in its input at the start of each frame, as it hands the window's router them. The
/// host's screens, when the run keeps them, are asked first, as in the window.
class HeadlessPointer : public PointerHandler {
  public:
    HeadlessPointer() : router_(canvas_) {}
    HeadlessPointer(const HeadlessPointer&) = delete;
    HeadlessPointer& operator=(const HeadlessPointer&) = delete;

    /// The size of the window the layout is computed for, in pixels.
    void setWindowSize(int width, int height) { router_.setWindowSize(width, height); }
    void setOverlay(HostOverlay* overlay) { router_.setOverlay(overlay); }
    /// The app (its running engine) whose objects the pointer meets; not owned.
    void setApp(Application* app) { app_ = app; }

    /// One event, over what the engine shows now.
    void routePointer(const PointerEvent& event) override;

  private:
    Application* app_ = nullptr;
    CanvasElements canvas_;
    PointerRouter router_;
};

}  // namespace curbside
