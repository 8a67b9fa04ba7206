#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>

#include "platform/input/PointerHandler.h"

namespace curbside {

bool Input::getKeyDown(KeyCode key) const {
    return std::find(down_.begin(), down_.end(), key) != down_.end();
}

// A second call for the same key in one frame returns false, as `taken_` is emptied by the next
// `beginFrame`.
bool Input::takeKeyDown(KeyCode key) {
    if (!getKeyDown(key) || std::find(taken_.begin(), taken_.end(), key) != taken_.end())
        return false;
    taken_.push_back(key);
    return true;
}

bool Input::takePendingKey(KeyCode key) {
    auto at = std::find(pending_.begin(), pending_.end(), key);
    if (at == pending_.end()) return false;
    // Removes one press only; a key pressed twice since the last frame still has one waiting.
    pending_.erase(at);
    return true;
}

void Input::takePendingKeys(std::vector<KeyCode>& out) {
    out.assign(pending_.begin(), pending_.end());
    pending_.clear();
}

float Input::getAxis(std::string_view name) const {
    return axes_.get(name, 0.0f);
}

void Input::setAxis(std::string_view name, float value) {
    axes_.set(name, value);
}

float Input::control(std::string_view name) const {
    return controls_.get(name, 0.0f);
}

void Input::setControl(std::string_view name, float value) {
    controls_.set(name, value);
}

void Input::setKeyHeld(KeyCode key, bool held) {
    auto it = std::find(held_.begin(), held_.end(), key);
    // A key is listed once however often it is reported held, so a single release removes it.
    if (held && it == held_.end()) held_.push_back(key);
    if (!held && it != held_.end()) held_.erase(it);
}

bool Input::getKey(KeyCode key) const {
    return std::find(held_.begin(), held_.end(), key) != held_.end();
}

void Input::routePointers(PointerHandler* handler) {
    // By index: what an event does may queue another (the vector may grow meanwhile).
    if (handler)
        for (std::size_t i = 0; i < pointers_.size(); ++i) {
            PointerEvent e = pointers_[i];
            handler->routePointer(e);
        }
    pointers_.clear();
}

namespace {

// The keyboard's driving keys: which on-screen control each holds.
struct DrivingKey {
    KeyCode key;
    std::string_view control;
};
constexpr DrivingKey kDrivingKeys[] = {
    {KeyCode::UpArrow, "gas"},     {KeyCode::W, "gas"},
    {KeyCode::DownArrow, "brake"}, {KeyCode::S, "brake"},
    {KeyCode::Space, "handbrake"}, {KeyCode::LeftArrow, "left"},
    {KeyCode::A, "left"},          {KeyCode::RightArrow, "right"},
    {KeyCode::D, "right"},
};

// Whether one of the keys of `control` is held.
bool drivingKeyHeld(const Input& input, std::string_view control) {
    for (const DrivingKey& k : kDrivingKeys)
        if (k.control == control && input.getKey(k.key)) return true;
    return false;
}

}  // namespace

bool Input::keyHolds(std::string_view control) const {
    if (drivingKeyHeld(*this, control)) return true;
    if (control == "right") return steering_.stick() > 0;
    if (control == "left") return steering_.stick() < 0;
    return false;
}

float Input::keyPress(std::string_view control) const {
    if (control == "right") return std::max(0.0f, steering_.value());
    if (control == "left") return std::max(0.0f, -steering_.value());
    return keyHolds(control) ? 1.0f : 0.0f;
}

void Input::beginFrame(float seconds) {
    down_.swap(pending_);
    pending_.clear();
    taken_.clear();
    steering_.advance(int(drivingKeyHeld(*this, "right")) - int(drivingKeyHeld(*this, "left")),
                      seconds);
    // The keys and the stick take the axis and the tilt while they steer, and centre them once
    // when they are done; otherwise both keep what was set (a script, a phone).
    if (steering_.steering()) {
        float v = steering_.value();
        setAxis("Horizontal", v);
        acceleration_.x = v * kTiltAtFullLock;
        steeringKeys_ = true;
    } else if (steeringKeys_) {
        setAxis("Horizontal", 0);
        acceleration_.x = 0;
        steeringKeys_ = false;
    }
}

void Input::beginCapture() {
    capturing_ = true;
    captured_ = KeyCode::None;
    capturedPad_ = 0;
}

void Input::endCapture() {
    capturing_ = false;
    captured_ = KeyCode::None;
    capturedPad_ = 0;
}

std::optional<KeyCode> Input::takeCapturedKey() {
    if (captured_ == KeyCode::None) return std::nullopt;
    KeyCode k = captured_;
    captured_ = KeyCode::None;
    return k;
}

void Input::capturePad(PadInput input) {
    if (capturing_ && capturedPad_ == 0) capturedPad_ = static_cast<int>(input);
}

std::optional<PadInput> Input::takeCapturedPad() {
    if (capturedPad_ == 0) return std::nullopt;
    auto p = static_cast<PadInput>(capturedPad_);
    capturedPad_ = 0;
    return p;
}

void Input::clear() {
    endCapture();
    pending_.clear();
    down_.clear();
    taken_.clear();
    held_.clear();
    pointers_.clear();
    steeringKeys_ = false;
    steering_.clear();
    axes_.clear();
    controls_.clear();
    acceleration_ = {};
}

namespace {

struct Named {
    std::string_view name;
    KeyCode code;
};
// The first name of a key is the one keyName gives.
constexpr Named kNames[] = {
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Delete", KeyCode::Delete},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"LeftShift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightAlt", KeyCode::RightAlt},
};

}  // namespace

std::optional<KeyCode> Input::keyFromName(std::string_view name) {
    for (auto& n : kNames)
        if (n.name == name) return n.code;
    // The casts matter because the character functions are undefined for negative values. "C" and
    // "c" both give 99.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<KeyCode>(std::tolower(static_cast<unsigned char>(name[0])));
    return std::nullopt;
}

std::string Input::keyName(KeyCode key) {
    for (auto& n : kNames)
        if (n.code == key) return std::string(n.name);
    int c = static_cast<int>(key);
    // Letters count by their lower-case codes only: 99 gives "C", while 65 has no name.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return std::string(1, static_cast<char>(std::toupper(c)));
    return "";
}

}  // namespace curbside
