#pragma once

#include <vector>

#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"

namespace curbside {

class InputCapture;

/// The player's keyboard as the window hands it to the game: each key pressed becomes the key
/// of the game's table its binding gives (KeyBindings::gameKey; a key no place has any more
/// gives nothing), pressed and held until the key is let go, as it went down whatever the
/// bindings are by then, and only once no other key held gives the game the same key (W and Up
/// both hold the gas). What the game gets is told to the capture first (a recording), so that
/// a recording holds the game's keys and replays the same under any bindings. While the
/// settings screen waits for a key (Input::capturing) the key pressed goes to it as it is, and
/// nothing is held.
class PlayerKeyboard {
  public:
    void setBindings(const KeyBindings& bindings) { bindings_ = bindings; }
    const KeyBindings& bindings() const { return bindings_; }
    /// Null: nowhere. Not owned.
    void setCapture(InputCapture* capture) { capture_ = capture; }

    /// A key went down (`repeat`: the keyboard's own repeat while it is held).
    void keyDown(KeyCode pressed, bool repeat, Input& input);
    void keyUp(KeyCode pressed, Input& input);

  private:
    struct Held {
        KeyCode pressed, game;
    };
    KeyBindings bindings_;
    InputCapture* capture_ = nullptr;
    std::vector<Held> held_;  ///< the keys the player holds, with the key each gave the game
};

}  // namespace curbside
