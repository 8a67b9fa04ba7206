#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"

union SDL_Event;

namespace curbside {

class Engine;
class InputCapture;

/// Game controllers (SDL's mapped pads), plugged in and out while the game runs, each input
/// doing what the player's bindings give it (KeyBindings::pad; by default the right trigger is
/// the gas, the left trigger the brake, the left stick's x the steering, A the handbrake, Y the
/// keyboard's C and Start its Escape). The gas and the brake are "gas" and "brake" controls as
/// far as their input is pushed, the handbrake the "handbrake" control, the steering the stick
/// (as the arrow keys steer, in every layout: Input::setStick; a button steers all the way),
/// the camera and pause the keys of the game's table (KeyBindings::gameKeyOf) when their input
/// goes past half way. A pad writes the input only when one of its values changes, so the
/// keyboard and the on-screen controls keep working beside it. While the settings screen waits
/// for a pad input (Input::capturing), the first one pushed past half way goes to it and the
/// pad presses no key.
///
/// Scripts plug in a virtual pad of SDL's own (attachVirtual), which comes through the same
/// hot-plug events and state reads as a real one.
class GamePads {
  public:
    GamePads();
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    /// Opens and closes pads on SDL's hot-plug events; other events are left alone. With
    /// `player` false only the script's virtual pad is opened.
    void handle(const SDL_Event& event, bool player);
    /// Reads every open pad and hands what changed to the engine (after the events).
    void update(Engine& engine);
    /// Where what the pads hand the engine is told as well (a recording); null: nowhere.
    void setCapture(InputCapture* capture) { capture_ = capture; }
    /// What each input does from the next update on.
    void setBindings(const KeyBindings& bindings) { bindings_ = bindings; }

    /// The script's pad: plugged in (seen from the next event pump), set, pulled out. False
    /// with `error` when SDL cannot make one or one is already in.
    bool attachVirtual(std::string& error);
    void detachVirtual();
    bool virtualAttached() const { return virtualStick_ != nullptr; }
    /// `name` one of leftx, lefty (-1 to 1), triggerleft, triggerright (0 to 1); false when
    /// the name is not one of them.
    bool setVirtualAxis(std::string_view name, float value);
    /// `name` one of a, b, x, y, start, back.
    bool setVirtualButton(std::string_view name, bool down);

  private:
    /// What one pad last gave the game, to hand on only what changes.
    struct State {
        float gas = 0, brake = 0, steer = 0, handbrake = 0;
        bool camera = false, back = false;
        std::array<float, kPadInputs> inputs{};  ///< every input as pushed, 0 to 1
    };
    struct Pad {
        void* controller = nullptr;  ///< SDL_GameController
        int instance = -1;           ///< SDL's joystick instance id
        bool gone = false;           ///< pulled out; released and closed in the next update
        State last;
    };
    void open(int deviceIndex, bool player);
    /// What the pads hand the game, told to the capture first.
    void setControl(Input& input, std::string_view name, float value);
    void key(Input& input, KeyCode key, bool down);

    std::vector<Pad> pads_;         ///< changes only when a pad comes or goes
    void* virtualStick_ = nullptr;  ///< SDL_Joystick of the script's pad
    int virtualDevice_ = -1;        ///< its device index
    bool ready_ = false;            ///< SDL's controller subsystem started
    InputCapture* capture_ = nullptr;
    KeyBindings bindings_;
};

}  // namespace curbside
