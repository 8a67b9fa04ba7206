/*
 * Turns the player's keys into the game's, telling the capture before the input, and keeps in
 * held_ what each held key gave, so that letting go releases that same game key.
 */
#include "platform/window/PlayerKeyboard.h"

#include <algorithm>

#include "platform/window/InputCapture.h"

namespace curbside {

void PlayerKeyboard::keyDown(KeyCode pressed, bool repeat, Input& input) {
    if (pressed == KeyCode::None || repeat) return;
    if (input.capturing()) {
        if (capture_) capture_->keyPressed(pressed);
        input.pressKey(pressed);
        return;
    }
    KeyCode key = bindings_.gameKey(pressed);
    if (key == KeyCode::None) return;
    if (capture_) capture_->keyPressed(key);
    input.pressKey(key);
    held_.push_back({pressed, key});
    if (capture_) capture_->keyHeld(key, true);
    input.setKeyHeld(key, true);
}

void PlayerKeyboard::keyUp(KeyCode pressed, Input& input) {
    auto at = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.pressed == pressed; });
    // Repeats, unbound keys and keys the settings screen took left no entry, so there is nothing
    // to release.
    if (at == held_.end()) return;
    KeyCode key = at->game;
    held_.erase(at);
    // The released key's entry is already erased, so this finds other keys alone.
    if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.game == key; }))
        return;
    if (capture_) capture_->keyHeld(key, false);
    input.setKeyHeld(key, false);
}

}  // namespace curbside
