#pragma once

#include <string_view>

#include "platform/input/Input.h"

namespace curbside {

/// What the window hands the game, told just before the game gets it, so that a session can be
/// written down and played again (the app's SessionRecorder). Keys and controls are told as the
/// game's Input receives them (a pad's trigger as the "gas" control, its Start as Escape, the
/// keyboard's driving keys as the keys held, which Input turns into pedals and steering), the
/// mouse and fingers as Input queues them for the PointerRouter: window pixels, the mouse
/// pointer 0 and fingers 1 to 10. Calls come between frames, in the order things happened.
class InputCapture {
  public:
    virtual ~InputCapture() = default;

    /// Input::pressKey
    virtual void keyPressed(KeyCode key) = 0;
    /// Input::setKeyHeld
    virtual void keyHeld(KeyCode key, bool held) = 0;
    /// Input::setControl ("gas", "brake", "handbrake", ...)
    virtual void controlSet(std::string_view name, float value) = 0;
    /// Input::setStick (a pad's left stick across)
    virtual void stickSet(float x) = 0;
    /// Input::pointerDown, pointerMove and pointerUp
    virtual void pointerDown(int pointer, float x, float y) = 0;
    virtual void pointerMoved(int pointer, float x, float y) = 0;
    virtual void pointerUp(int pointer, float x, float y) = 0;
    /// The drawable's new size in pixels (a resize, full screen), which the layout follows.
    virtual void resized(int width, int height) = 0;
};

}  // namespace curbside
