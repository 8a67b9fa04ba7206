#include "platform/window/GamePads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/window/InputCapture.h"

namespace curbside {

namespace {

SDL_GameController* controllerOf(void* c) {
    return static_cast<SDL_GameController*>(c);
}

// A stick at rest reads a few hundredths off centre on most pads; this much is ignored, so a
// resting pad does not pull the car to one side.
constexpr float kStickDeadZone = 0.15f;
// SDL's axis range, -32768 to 32767; triggers go from 0.
constexpr float kAxisFull = 32767.0f;

float axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return std::clamp(float(SDL_GameControllerGetAxis(c, a)) / kAxisFull, -1.0f, 1.0f);
}

struct AxisName {
    std::string_view name;
    SDL_GameControllerAxis axis;
    float min;
};
constexpr AxisName kAxes[] = {
    {"leftx", SDL_CONTROLLER_AXIS_LEFTX, -1},
    {"lefty", SDL_CONTROLLER_AXIS_LEFTY, -1},
    {"triggerleft", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0},
    {"triggerright", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0},
};

struct ButtonName {
    std::string_view name;
    SDL_GameControllerButton button;
};
// The pad's buttons as the bindings name them.
struct InputButton {
    PadInput input;
    SDL_GameControllerButton button;
};
constexpr InputButton kInputButtons[] = {
    {PadInput::A, SDL_CONTROLLER_BUTTON_A},
    {PadInput::B, SDL_CONTROLLER_BUTTON_B},
    {PadInput::X, SDL_CONTROLLER_BUTTON_X},
    {PadInput::Y, SDL_CONTROLLER_BUTTON_Y},
    {PadInput::Back, SDL_CONTROLLER_BUTTON_BACK},
    {PadInput::Start, SDL_CONTROLLER_BUTTON_START},
    {PadInput::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {PadInput::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {PadInput::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {PadInput::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {PadInput::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {PadInput::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

constexpr ButtonName kButtons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},         {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},         {"y", SDL_CONTROLLER_BUTTON_Y},
    {"start", SDL_CONTROLLER_BUTTON_START}, {"back", SDL_CONTROLLER_BUTTON_BACK},
};

}  // namespace

GamePads::GamePads() {
    // No pad plugged in is normal; without the subsystem (a system without joystick support)
    // the game simply has no pads.
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

GamePads::~GamePads() {
    for (Pad& p : pads_)
        SDL_GameControllerClose(controllerOf(p.controller));
    detachVirtual();
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamePads::open(int deviceIndex, bool player) {
    if (!player && !SDL_JoystickIsVirtual(deviceIndex)) return;  // a script plays alone
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    int instance = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
    for (const Pad& p : pads_)
        if (p.instance == instance && !p.gone) {
            SDL_GameControllerClose(c);  // seen twice: already open
            return;
        }
    pads_.push_back({c, instance, false, {}});
}

void GamePads::handle(const SDL_Event& e, bool player) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) open(e.cdevice.which, player);
    if (e.type == SDL_CONTROLLERDEVICEREMOVED)
        for (Pad& p : pads_)
            if (p.instance == e.cdevice.which) p.gone = true;
}

void GamePads::update(Engine& engine) {
    if (pads_.empty()) return;
    Input& input = engine.input();
    const bool capturing = input.capturing();
    // How far an input is pushed before it presses a key or is taken by the settings screen.
    constexpr float kPushed = 0.5f;
    for (Pad& p : pads_) {
        State now;
        if (!p.gone) {
            SDL_GameController* c = controllerOf(p.controller);
            auto& in = now.inputs;
            for (const InputButton& b : kInputButtons)
                in[std::size_t(b.input)] = SDL_GameControllerGetButton(c, b.button) ? 1.0f : 0.0f;
            in[std::size_t(PadInput::LeftTrigger)] =
                std::max(0.0f, axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
            in[std::size_t(PadInput::RightTrigger)] =
                std::max(0.0f, axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
            float x = axis(c, SDL_CONTROLLER_AXIS_LEFTX);
            float y = axis(c, SDL_CONTROLLER_AXIS_LEFTY);
            x = std::abs(x) < kStickDeadZone ? 0.0f : x;
            y = std::abs(y) < kStickDeadZone ? 0.0f : y;
            in[std::size_t(PadInput::StickLeft)] = std::max(0.0f, -x);
            in[std::size_t(PadInput::StickRight)] = std::max(0.0f, x);
            in[std::size_t(PadInput::StickUp)] = std::max(0.0f, -y);
            in[std::size_t(PadInput::StickDown)] = std::max(0.0f, y);
            auto of = [&](InputAction a) { return in[std::size_t(bindings_.pad(a))]; };
            now.gas = of(InputAction::Gas);
            now.brake = of(InputAction::Brake);
            now.handbrake = of(InputAction::Handbrake);
            now.steer = of(InputAction::Right) - of(InputAction::Left);
            now.camera = of(InputAction::Camera) > kPushed;
            now.back = of(InputAction::Pause) > kPushed;
        }
        const State& was = p.last;
        if (capturing)
            for (int i = 1; i < kPadInputs; ++i)
                if (now.inputs[std::size_t(i)] > kPushed && was.inputs[std::size_t(i)] <= kPushed)
                    input.capturePad(PadInput(i));
        // A pad pulled out lets go of all it held.
        if (now.gas != was.gas) setControl(input, "gas", now.gas);
        if (now.brake != was.brake) setControl(input, "brake", now.brake);
        if (now.handbrake != was.handbrake) setControl(input, "handbrake", now.handbrake);
        if (now.steer != was.steer) {
            if (capture_) capture_->stickSet(now.steer);
            input.setStick(now.steer);
        }
        // The camera and pause are keys on the keyboard's way: whatever button answers C and
        // Escape (the camera button, the back and pause buttons) takes them, and nothing else.
        // Waiting for a binding, the pad presses none.
        if (now.camera != was.camera && !(capturing && now.camera))
            key(input, KeyBindings::gameKeyOf(InputAction::Camera), now.camera);
        if (now.back != was.back && !(capturing && now.back))
            key(input, KeyBindings::gameKeyOf(InputAction::Pause), now.back);
        p.last = now;
        if (p.gone) SDL_GameControllerClose(controllerOf(p.controller));
    }
    std::erase_if(pads_, [](const Pad& p) { return p.gone; });
}

void GamePads::setControl(Input& input, std::string_view name, float value) {
    if (capture_) capture_->controlSet(name, value);
    input.setControl(name, value);
}

void GamePads::key(Input& input, KeyCode key, bool down) {
    if (down) {
        if (capture_) capture_->keyPressed(key);
        input.pressKey(key);
    }
    if (capture_) capture_->keyHeld(key, down);
    input.setKeyHeld(key, down);
}

bool GamePads::attachVirtual(std::string& error) {
    if (virtualStick_) {
        error = "a pad is already attached";
        return false;
    }
    if (!ready_) {
        error = std::string("no game controllers: ") + SDL_GetError();
        return false;
    }
    // SDL drops a pad's input while no window of the game has the focus, so that a player's
    // pad does not drive a game in the background; a script's window never gets the focus
    // (the offscreen driver has none to give), and the script's pad is the only one it reads.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Curbside script pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    if (!stick) {
        error = SDL_GetError();
        SDL_JoystickDetachVirtual(device);
        return false;
    }
    // A virtual pad's axes start at the middle of SDL's range, which is half way down for a
    // trigger: they rest fully up.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    virtualStick_ = stick;
    virtualDevice_ = device;
    return true;
}

void GamePads::detachVirtual() {
    if (!virtualStick_) return;
    SDL_Joystick* stick = static_cast<SDL_Joystick*>(virtualStick_);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(virtualDevice_);
    virtualStick_ = nullptr;
    virtualDevice_ = -1;
}

bool GamePads::setVirtualAxis(std::string_view name, float value) {
    for (const AxisName& a : kAxes)
        if (a.name == name) {
            float v = std::clamp(value, a.min, 1.0f);
            // A trigger's raw axis spans SDL's whole range, -32768 up to 32767 fully pressed.
            long raw = a.min < 0 ? std::lround(v * kAxisFull)
                                 : SDL_JOYSTICK_AXIS_MIN + std::lround(v * 65535.0f);
            SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(virtualStick_), a.axis,
                                       Sint16(std::clamp(raw, -32768L, 32767L)));
            return true;
        }
    return false;
}

bool GamePads::setVirtualButton(std::string_view name, bool down) {
    for (const ButtonName& b : kButtons)
        if (b.name == name) {
            SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(virtualStick_), b.button,
                                         down ? 1 : 0);
            return true;
        }
    return false;
}

}  // namespace curbside
