#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/NamedValues.h"
#include "platform/input/KeyboardSteering.h"

namespace curbside {

/// Keyboard keys by their classic key codes (Delete is 127). Letters and digits are their
/// lower-case characters ('c' is 99); the ones the game names have enumerators of their own.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    A = 97,   ///< steers left
    C = 99,   ///< the next camera view
    D = 100,  ///< steers right
    S = 115,  ///< the brake
    W = 119,  ///< the gas
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
};

/// What the mouse or a finger did, at window pixels (origin top left, as the window's events
/// give them): pointer 0 is the mouse, 1 to 10 the fingers.
struct PointerEvent {
    enum class Action : unsigned char { Down, Move, Up };
    Action action = Action::Move;
    int pointer = 0;
    float x = 0, y = 0;
};

class PointerHandler;
enum class PadInput : int;

/// What the player's hands give the game this frame: keys that went down, named axes (the
/// keyboard's "Horizontal"), the accelerometer, the on-screen controls by name
/// ("gas", "brake", "handbrake", "left", "right" press values, "wheel" for the touch wheel),
/// and the mouse's and fingers' events, which wait for the next frame as keys do.
///
/// The keyboard drives in every layout of the on-screen controls, from one table of keys: Up
/// and W hold the gas, Down and S the brake, Space the handbrake (keyPress, which the on-screen
/// pedals of those names follow), and Left / A and Right / D steer, as does a pad's left stick
/// (setStick). The steering (KeyboardSteering: the keys' ramped and lessened with the car's
/// speed, the stick's as it stands) reaches each layout as that layout steers: the steering
/// buttons "left" and "right" hold down as far as it goes their way (keyPress), the simulated
/// phone tilts with it (acceleration, x = kTiltAtFullLock at full steering), and the
/// "Horizontal" axis follows it (which the touch wheel is drawn turned by).
class Input {
  public:
    /// The key goes down in the next frame (reported by getKeyDown for that frame only); while
    /// a capture waits (beginCapture), the first press goes to it instead and the others go.
    void pressKey(KeyCode key) {
        if (capturing_) {
            if (captured_ == KeyCode::None) captured_ = key;
            return;
        }
        pending_.push_back(key);
    }
    /// Withdraws a press made since the last frame before the game sees it (a screen over the
    /// game that answers the key itself); false if there was none.
    bool takePendingKey(KeyCode key);
    /// Withdraws every press made since the last frame into `out`, in the order they were
    /// made (a screen over the game that takes every key).
    void takePendingKeys(std::vector<KeyCode>& out);
    bool getKeyDown(KeyCode key) const;
    /// The key went down this frame and nothing has taken the press yet: takes it. What acts
    /// on a press once (the interface's shortcut buttons) asks this, so that one press does
    /// one thing however many listeners see it; getKeyDown still answers true.
    bool takeKeyDown(KeyCode key);

    float getAxis(std::string_view name) const;
    void setAxis(std::string_view name, float value);

    Vec3 acceleration() const { return acceleration_; }
    void setAcceleration(Vec3 a) { acceleration_ = a; }

    float control(std::string_view name) const;
    void setControl(std::string_view name, float value);

    /// A key held down or let go (the window's keyboard, a script's `hold`): the keys of the
    /// table above drive from the next frame on.
    void setKeyHeld(KeyCode key, bool held);
    bool getKey(KeyCode key) const;

    /// The accelerometer's x (in g) the keys and the stick tilt the simulated phone to at full
    /// steering: a phone held 30 degrees over, which is full lock in the tilt layout.
    static constexpr float kTiltAtFullLock = 0.5f;
    /// How far the keyboard (and, steering, a pad's stick) holds the on-screen control
    /// `control` down, 0 to 1: "gas", "brake" and "handbrake" 1 while one of their keys is
    /// held; "right" and "left" the steering's part on their side; 0 for other names.
    float keyPress(std::string_view control) const;
    /// Whether a key of `control` is held (for "right" and "left" also the stick pushed that
    /// way): its on-screen control is held down, and drawn so.
    bool keyHolds(std::string_view control) const;
    /// A pad's left stick across, -1 to 1 (0 at rest): it steers from the next frame on.
    void setStick(float x) { steering_.setStick(x); }
    float stick() const { return steering_.stick(); }
    /// The driven car's speed in km/h, told by the car each frame: the keys' lock lessens
    /// with it (KeyboardSteering).
    void setVehicleSpeed(float kmh) { steering_.setSpeed(kmh); }
    /// The keys' and the stick's steering, -1 to 1.
    float keyboardSteering() const { return steering_.value(); }

    /// The mouse or a finger pressed, moved or let go (PointerEvent): queued until the start
    /// of the next frame, when routePointers hands it on in order with the others.
    void pointerDown(int pointer, float x, float y) {
        pointers_.push_back({PointerEvent::Action::Down, pointer, x, y});
    }
    void pointerMove(int pointer, float x, float y) {
        pointers_.push_back({PointerEvent::Action::Move, pointer, x, y});
    }
    void pointerUp(int pointer, float x, float y) {
        pointers_.push_back({PointerEvent::Action::Up, pointer, x, y});
    }
    /// Called by the engine first thing in each frame: hands the queued pointer events to
    /// `handler`, oldest first (with none they are dropped), and empties the queue. An event
    /// queued meanwhile (by what an event did) is handed on in the same call.
    void routePointers(PointerHandler* handler);

    /// Called by the engine at the start of each frame, after routePointers, with the frame's
    /// real time in seconds (the keys' steering moves in real time, as the on-screen controls
    /// do): this frame's presses, and the keys' and the stick's steering handed on.
    void beginFrame(float seconds);
    void clear();

    /// The settings screen waits for the key (or pad input) the player binds: from now until
    /// endCapture the key presses reach no one but the capture, which keeps the first, and the
    /// window hands over the key the player pressed as it is, and a pad's input newly pushed.
    void beginCapture();
    void endCapture();
    bool capturing() const { return capturing_; }
    /// The first key pressed since beginCapture, taken; none yet: nothing.
    std::optional<KeyCode> takeCapturedKey();
    /// A pad's input pushed while capturing (GamePads); the first one counts.
    void capturePad(PadInput input);
    /// The first pad input pushed since beginCapture, taken.
    std::optional<PadInput> takeCapturedPad();

    /// "Backspace", "Tab", "Return" (or "Enter"), "Escape", "Space", "Delete", "UpArrow",
    /// "DownArrow", "RightArrow", "LeftArrow", "LeftShift", "RightShift", "LeftControl",
    /// "RightControl", "LeftAlt", "RightAlt", and letters (either case) and digits by their
    /// character.
    static std::optional<KeyCode> keyFromName(std::string_view name);
    /// The name keyFromName reads back: the named keys as listed there, letters in upper case
    /// ("C"), digits; "" for KeyCode::None and for codes that have no name.
    static std::string keyName(KeyCode key);

  private:
    std::vector<KeyCode> pending_;
    std::vector<KeyCode> down_;
    std::vector<KeyCode> taken_;  ///< presses of this frame already acted on
    std::vector<KeyCode> held_;
    std::vector<PointerEvent> pointers_;  ///< since the last frame, oldest first
    bool steeringKeys_ = false;           ///< the keys or the stick drive the axis and the tilt
    KeyboardSteering steering_;
    NamedValues<float> axes_;
    NamedValues<float> controls_;
    Vec3 acceleration_;
    bool capturing_ = false;
    KeyCode captured_ = KeyCode::None;
    int capturedPad_ = 0;  ///< PadInput; 0 (None) until one is pushed
};

}  // namespace curbside
