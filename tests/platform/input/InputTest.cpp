// The keys as scripts, scenes and the window name them, a press that acts once, and the
// driving keys: the pedals they hold and the steering they hand every layout.
#include "platform/input/Input.h"

#include "platform/input/KeyBindings.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

TEST(InputTest, KeysAreNamedAsScriptsAndScenesWriteThem) {
    struct Case {
        const char* name;
        KeyCode key;
        const char* canonical;  ///< what keyName gives back
    };
    const Case cases[] = {
        {"Escape", KeyCode::Escape, "Escape"},
        {"Space", KeyCode::Space, "Space"},
        {"Enter", KeyCode::Return, "Return"},
        {"Delete", KeyCode::Delete, "Delete"},
        {"LeftArrow", KeyCode::LeftArrow, "LeftArrow"},
        {"C", KeyCode::C, "C"},
        {"c", KeyCode::C, "C"},
        {"a", KeyCode::A, "A"},
        {"D", KeyCode::D, "D"},
        {"7", static_cast<KeyCode>('7'), "7"},
        {"LeftShift", KeyCode::LeftShift, "LeftShift"},
        {"RightControl", KeyCode::RightControl, "RightControl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Input::keyFromName(c.name), c.key) << c.name;
        EXPECT_EQ(Input::keyName(c.key), c.canonical) << c.name;
    }
    EXPECT_EQ(static_cast<int>(KeyCode::C), 99) << "the window hands letters on by character";
    for (const char* bad : {"", "Esc", "escape", "CC", "#", "F1"})
        EXPECT_EQ(Input::keyFromName(bad), std::nullopt) << bad;
    EXPECT_EQ(Input::keyName(KeyCode::None), "");
}

TEST(InputTest, APressIsTakenOnceInItsFrameAndSeenByAll) {
    Input input;
    input.pressKey(KeyCode::Escape);
    EXPECT_FALSE(input.takeKeyDown(KeyCode::Escape)) << "down only from the next frame";
    input.beginFrame(0);
    EXPECT_TRUE(input.takeKeyDown(KeyCode::Escape));
    EXPECT_FALSE(input.takeKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.getKeyDown(KeyCode::Escape)) << "taking does not hide the press";
    EXPECT_FALSE(input.takeKeyDown(KeyCode::C));
    input.pressKey(KeyCode::Escape);
    input.beginFrame(0);
    EXPECT_TRUE(input.takeKeyDown(KeyCode::Escape)) << "the next press, the next frame";
    input.beginFrame(0);
    EXPECT_FALSE(input.takeKeyDown(KeyCode::Escape));
}

// The settings screen binding a key: the first press goes to it and reaches nothing else,
// until the capture ends; the presses after it go nowhere.
TEST(InputTest, ACaptureTakesTheFirstPressAndTheGameSeesNone) {
    Input input;
    input.beginCapture();
    EXPECT_EQ(input.takeCapturedKey(), std::nullopt);
    input.pressKey(KeyCode('i'));
    input.pressKey(KeyCode::Escape);
    input.capturePad(PadInput::B);
    input.capturePad(PadInput::Y);
    input.beginFrame(0);
    EXPECT_FALSE(input.getKeyDown(KeyCode('i')));
    EXPECT_FALSE(input.getKeyDown(KeyCode::Escape));
    EXPECT_EQ(input.takeCapturedKey(), KeyCode('i'));
    EXPECT_EQ(input.takeCapturedKey(), std::nullopt) << "taken";
    EXPECT_EQ(input.takeCapturedPad(), PadInput::B);
    input.endCapture();
    input.capturePad(PadInput::X);
    EXPECT_EQ(input.takeCapturedPad(), std::nullopt) << "no capture, no pad input kept";
    input.pressKey(KeyCode::Escape);
    input.beginFrame(0);
    EXPECT_TRUE(input.getKeyDown(KeyCode::Escape)) << "the game's again";
}

TEST(InputTest, AScreenOverTheGameTakesEveryPendingPressInItsOrder) {
    Input input;
    input.pressKey(KeyCode::LeftArrow);
    input.pressKey(KeyCode::Tab);
    input.pressKey(KeyCode::Return);
    std::vector<KeyCode> taken{KeyCode::C};
    input.takePendingKeys(taken);
    EXPECT_EQ(taken, (std::vector<KeyCode>{KeyCode::LeftArrow, KeyCode::Tab, KeyCode::Return}));
    input.beginFrame(1.0f / 60);
    EXPECT_FALSE(input.getKeyDown(KeyCode::Return)) << "the game does not see a key taken";
    input.takePendingKeys(taken);
    EXPECT_TRUE(taken.empty());
}

TEST(InputTest, TheDrivingKeysHoldThePedalsTheirTableNames) {
    struct Case {
        KeyCode key;
        const char* control;
    };
    const Case cases[] = {
        {KeyCode::UpArrow, "gas"}, {KeyCode::W, "gas"},           {KeyCode::DownArrow, "brake"},
        {KeyCode::S, "brake"},     {KeyCode::Space, "handbrake"},
    };
    for (const Case& c : cases) {
        Input input;
        input.setKeyHeld(c.key, true);
        input.beginFrame(1.0f / 60);
        for (const char* control : {"gas", "brake", "handbrake", "left", "right"}) {
            bool mine = std::string_view(control) == c.control;
            EXPECT_EQ(input.keyHolds(control), mine) << Input::keyName(c.key) << " " << control;
            EXPECT_EQ(input.keyPress(control), mine ? 1.0f : 0.0f)
                << Input::keyName(c.key) << " " << control;
        }
        input.setKeyHeld(c.key, false);
        EXPECT_EQ(input.keyPress(c.control), 0.0f) << "let go: at once";
    }
}

// One steering for every layout: the buttons' press values, the simulated phone's tilt and the
// axis all say the same, as far as the keys have ramped.
TEST(InputTest, TheSteeringKeysSteerTheButtonsTheTiltAndTheAxisAlike) {
    Input input;
    input.setAxis("Horizontal", 0.25f);  // a script's value
    input.setAcceleration({0.1f, -1, 0});
    input.beginFrame(0.1f);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.25f) << "no key held: the axis is left alone";
    EXPECT_EQ(input.acceleration().x, 0.1f) << "and the tilt";
    struct Step {
        KeyCode key;
        bool held;
        float seconds;
        float steer;  ///< where the steering is after the step
    };
    const Step steps[] = {
        {KeyCode::RightArrow, true, 0.1f, 0.2f},   // a tap is a nudge
        {KeyCode::RightArrow, true, 0.5f, 1.0f},   // a hold is full lock, at a standstill
        {KeyCode::A, true, 0.1f, 0.5f},            // both ways at once: back to the centre
        {KeyCode::RightArrow, false, 0.1f, 0.0f},  // left alone: over to the left
        {KeyCode::RightArrow, false, 0.1f, -0.2f},
        {KeyCode::A, false, 0.1f, 0.0f},  // let go: back, faster than out
    };
    for (const Step& s : steps) {
        input.setKeyHeld(s.key, s.held);
        input.beginFrame(s.seconds);
        EXPECT_NEAR(input.keyboardSteering(), s.steer, 1e-5) << Input::keyName(s.key);
        EXPECT_NEAR(input.getAxis("Horizontal"), s.steer, 1e-5);
        EXPECT_NEAR(input.acceleration().x, s.steer * Input::kTiltAtFullLock, 1e-5);
        EXPECT_NEAR(input.keyPress("right") - input.keyPress("left"), s.steer, 1e-5);
    }
    EXPECT_EQ(input.acceleration().y, -1.0f) << "only the phone's tilt across";
    input.setAxis("Horizontal", 0.3f);
    input.beginFrame(0.1f);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.3f) << "centred once, then left alone";
    // A fast car: a held key steers it less.
    input.setVehicleSpeed(60);
    input.setKeyHeld(KeyCode::D, true);
    input.beginFrame(1);
    EXPECT_NEAR(input.keyboardSteering(), KeyboardSteering::lockAt(60), 1e-6);
    EXPECT_TRUE(input.keyHolds("right"));
    EXPECT_FALSE(input.keyHolds("left"));
}

TEST(InputTest, APadsStickSteersAsTheKeysDoWithoutTheirRamp) {
    Input input;
    input.setVehicleSpeed(80);
    input.setStick(-0.6f);
    input.beginFrame(1.0f / 60);
    EXPECT_EQ(input.getAxis("Horizontal"), -0.6f);
    EXPECT_NEAR(input.acceleration().x, -0.3f, 1e-6);
    EXPECT_EQ(input.keyPress("left"), 0.6f);
    EXPECT_TRUE(input.keyHolds("left"));
    EXPECT_FALSE(input.keyHolds("right"));
    input.setStick(0);
    input.beginFrame(1.0f / 60);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f) << "back at rest: centred";
    EXPECT_FALSE(input.keyHolds("left"));
}

}  // namespace
}  // namespace curbside
