// The player's keyboard as the game gets it: every key as its binding gives it, held until let
// go as it went down, a key no place has any more doing nothing, and the settings screen's
// capture taking the key as it is; a recording is told the game's keys.
#include "platform/window/PlayerKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/InputCapture.h"

namespace curbside {
namespace {

/// What a recording hears.
struct Heard : InputCapture {
    std::vector<std::string> lines;
    void keyPressed(KeyCode key) override { lines.push_back("key " + Input::keyName(key)); }
    void keyHeld(KeyCode key, bool held) override {
        lines.push_back("hold " + Input::keyName(key) + (held ? " down" : " up"));
    }
    void controlSet(std::string_view, float) override {}
    void stickSet(float) override {}
    void pointerDown(int, float, float) override {}
    void pointerMoved(int, float, float) override {}
    void pointerUp(int, float, float) override {}
    void resized(int, int) override {}
};

constexpr KeyCode kI = KeyCode('i');

TEST(PlayerKeyboardTest, KeysReachTheGameAsTheirBindingsGiveThem) {
    Input input;
    Heard heard;
    PlayerKeyboard keyboard;
    keyboard.setCapture(&heard);
    KeyBindings b;
    ASSERT_EQ(b.setKey(InputAction::Gas, 1, kI), std::nullopt);  // I instead of W
    keyboard.setBindings(b);

    keyboard.keyDown(kI, false, input);
    input.beginFrame(0);
    EXPECT_TRUE(input.getKeyDown(KeyCode::W)) << "I gives the gas's second key";
    EXPECT_TRUE(input.keyHolds("gas"));
    keyboard.keyDown(kI, true, input);  // the keyboard's repeat
    keyboard.keyDown(KeyCode::UpArrow, false, input);
    keyboard.keyUp(kI, input);
    EXPECT_TRUE(input.keyHolds("gas")) << "Up still holds it";
    keyboard.keyUp(KeyCode::UpArrow, input);
    EXPECT_FALSE(input.keyHolds("gas"));

    // W is no place's now: nothing.
    keyboard.keyDown(KeyCode::W, false, input);
    input.beginFrame(0);
    EXPECT_FALSE(input.getKeyDown(KeyCode::W));
    EXPECT_FALSE(input.keyHolds("gas"));
    keyboard.keyUp(KeyCode::W, input);

    // A key held while the bindings change is let go as it went down.
    keyboard.keyDown(kI, false, input);
    keyboard.setBindings(KeyBindings());
    keyboard.keyUp(kI, input);
    EXPECT_FALSE(input.getKey(KeyCode::W));
    EXPECT_EQ(heard.lines,
              (std::vector<std::string>{"key W", "hold W down", "key UpArrow", "hold UpArrow down",
                                        "hold W up", "hold UpArrow up", "key W", "hold W down",
                                        "hold W up"}));
}

// The handbrake has one key in the game's table: both its places give Space, which stays held
// while either is.
TEST(PlayerKeyboardTest, TwoKeysGivingOneHoldItUntilBothAreLetGo) {
    Input input;
    PlayerKeyboard keyboard;
    KeyBindings b;
    ASSERT_EQ(b.setKey(InputAction::Handbrake, 1, KeyCode('h')), std::nullopt);
    keyboard.setBindings(b);
    keyboard.keyDown(KeyCode::Space, false, input);
    keyboard.keyDown(KeyCode('h'), false, input);
    keyboard.keyUp(KeyCode::Space, input);
    EXPECT_TRUE(input.keyHolds("handbrake"));
    keyboard.keyUp(KeyCode('h'), input);
    EXPECT_FALSE(input.keyHolds("handbrake"));
}

TEST(PlayerKeyboardTest, WhileTheSettingsScreenWaitsTheKeyGoesToItAsItIsAndNothingIsHeld) {
    Input input;
    PlayerKeyboard keyboard;
    KeyBindings b;
    ASSERT_EQ(b.setKey(InputAction::Brake, 1, kI), std::nullopt);
    keyboard.setBindings(b);
    input.beginCapture();
    keyboard.keyDown(kI, false, input);
    keyboard.keyUp(kI, input);
    EXPECT_EQ(input.takeCapturedKey(), kI) << "not the brake's S";
    EXPECT_FALSE(input.getKey(KeyCode::S));
    input.endCapture();
    input.beginFrame(0);
    EXPECT_FALSE(input.getKeyDown(KeyCode::S));
}

}  // namespace
}  // namespace curbside
