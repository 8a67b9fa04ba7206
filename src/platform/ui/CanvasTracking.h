#pragma once

namespace curbside {

class Component;

/// What a renderer hears from the interface elements (Image, Text, Button) of the engine it is
/// attached to: each reports as it is enabled on an active object and as it stops being so
/// (its onEnable / onDisable), so that the interface is drawn and hit-tested from a list that
/// follows the scene instead of a search of it. A RenderWorld that draws the interface derives
/// from this too (CanvasElements keeps the list).
class CanvasTracking {
  public:
    virtual ~CanvasTracking() = default;
    virtual void elementEnabled(Component& element) = 0;
    virtual void elementDisabled(Component& element) = 0;
};

}  // namespace curbside
