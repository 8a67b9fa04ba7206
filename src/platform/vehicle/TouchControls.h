#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerTarget.h"

namespace curbside {

/// An on-screen pedal or steering button ("Gaz", "Fren", "ElFreni", "Sag", "Sol"). While a
/// finger holds it, its press value rises to 1; after release it falls back to 0. The value
/// lives in the engine's input under `control` ("gas", "brake", "handbrake", "right", "left"),
/// where scripts may also hold it directly; an idle pedal does not touch it. A pointer on it
/// holds it until let go (PointerTarget).
///
/// The keyboard holds it too (Input::keyPress): Up or W the gas, Down or S the brake, Space the
/// handbrake, at once; the arrow keys (A, D) and a pad's stick the steering buttons, as far as
/// the keyboard's steering goes their way. The value is the more of the finger's and the
/// keyboard's, and the pedal is drawn pressed while either holds it.
class TouchPedal : public Component, public PointerTarget {
  public:
    static void bind(Registry& registry);

    std::string control = "gas";  ///< name of the press value in the input
    float riseRate = 4;           ///< press value gained per second while held
    float fallRate = 6;           ///< press value lost per second after release

    /// A finger goes down on / comes up from the pedal (the pointer, through PointerTarget;
    /// scripts by name).
    void PointerDown() {
        held_ = true;
        active_ = true;
    }
    void PointerUp() { held_ = false; }
    void pointerDown(Vec3, const CanvasScaler::Fit&) override { PointerDown(); }
    void pointerUp(bool) override { PointerUp(); }
    /// Held by a finger.
    bool held() const { return held_; }
    /// Held by a finger or by the keyboard (as of this frame's update): drawn pressed.
    bool pressed() const { return held_ || keyHeld_; }
    bool shownPressed() const override { return pressed(); }
    /// The press value, 0 to 1.
    float pressValue() const;

    void update() override;
    /// Hidden (another layout chosen), the pedal lets go: what it held falls to 0 at once,
    /// since no finger or key can let go of it any more.
    void onDisable() override;

  private:
    bool held_ = false;
    bool keyHeld_ = false;  ///< the keyboard holds it
    bool active_ = false;   ///< animating since the last touch or key
};

/// The touch steering wheel ("steeringWheel"): its "Horizontal" axis, -1 (full left) to 1,
/// held in the input under "wheel". Dragging sets it; let go, it returns to the centre. A
/// pointer pressed on it turns it to where it is across the wheel as drawn, -1 at the left
/// edge, 1 at the right, and follows its drag (PointerTarget).
///
/// Its picture (the Image beside it) is drawn turned as far as the car is steered from this
/// layout: its own axis plus the input's "Horizontal" axis (the keyboard's and a pad's
/// steering), up to `turnAngle` each way.
class TouchSteeringWheel : public Component, public PointerTarget {
  public:
    static void bind(Registry& registry);

    float returnRate = 3;  ///< axis units per second back to the centre after release
    float turnAngle = 90;  ///< degrees the picture turns at full steering, clockwise to the right

    void Drag(float axis);
    void Release() { held_ = false; }
    void pointerDown(Vec3 canvasPoint, const CanvasScaler::Fit& fit) override;
    void pointerDrag(Vec3 canvasPoint, const CanvasScaler::Fit& fit) override;
    void pointerUp(bool) override { Release(); }
    /// The wheel's "Horizontal" axis.
    float horizontal() const;

    void start() override;
    void update() override;
    /// Hidden, the wheel lets go and stands straight at once.
    void onDisable() override;

  private:
    bool held_ = false;
    bool active_ = false;
    Ref<Image> picture_;
};

}  // namespace curbside
