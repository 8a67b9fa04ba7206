#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerTarget.h"

namespace curbside {

class Image;

/// A value from 0 to 1 set by dragging along the element (a volume): pressed anywhere on its
/// rectangle it jumps there, and follows the pointer across until it is let go, in whole
/// hundredths. `fill` (an image filled from the left) shows it. Whoever owns the value reads
/// it, and `dragging` says whether the player is still moving it.
class Slider : public Component, public PointerTarget {
  public:
    static void bind(Registry& registry);

    float value = 1;  ///< 0 to 1
    Ref<Image> fill;  ///< shows the value as its fill amount

    /// Sets the value (kept within 0 and 1) and shows it.
    void setValue(float v);
    bool dragging() const { return dragging_; }

    void start() override { setValue(value); }
    void onDisable() override { dragging_ = false; }

    void pointerDown(Vec3 canvasPoint, const CanvasScaler::Fit& fit) override;
    void pointerDrag(Vec3 canvasPoint, const CanvasScaler::Fit& fit) override;
    void pointerUp(bool over) override;
    bool shownPressed() const override { return dragging_; }

  private:
    void follow(Vec3 canvasPoint, const CanvasScaler::Fit& fit);

    bool dragging_ = false;
};

}  // namespace curbside
