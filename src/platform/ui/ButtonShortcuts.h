#pragma once

#include "platform/input/Input.h"

namespace curbside {

class Button;
class CanvasElements;
class Engine;

/// Which button a key presses (Button::shortcut): the one the player sees on top, as a phone's
/// back key acts on the screen in front. Headless and in the window alike:
///
/// 1. Candidates are the buttons on the canvas with that shortcut that are shown (enabled, on
///    an active object, with a RectTransform) and interactable.
/// 2. A candidate that a tap on its middle would not press is left out: the interface's own
///    hit order (CanvasElements, as a click) finds what lies on top there, and a panel over
///    it (the pause menu's full-screen shade over the pause button) keeps the key from it.
/// 3. Of the rest, the one shown last wins (a palette opened over the garage beats the
///    garage's back button beside it); of two shown together, the one drawn later.
///
/// The interface list is built afresh for each press, from the engine's objects, so that a
/// run without a renderer answers the same as the window.
class ButtonShortcuts {
  public:
    /// The button a press of `key` clicks now, or null when none takes it.
    static Button* target(Engine& engine, KeyCode key);
    /// Clicks that button (Button::click, as a tap); false when none takes the key.
    static bool press(Engine& engine, KeyCode key);
    /// Fills `canvas` (empty) with what catches a tap now, from the engine's objects: every
    /// shown image and button, as the window's interface list has them. A run without a
    /// renderer hit-tests the pointer on it too.
    static void collectShown(Engine& engine, CanvasElements& canvas);
};

}  // namespace curbside
