// The player's keys and pad inputs: the game's table as the defaults, a key or pad input held
// by one place at most, and what a pressed key becomes for the game.
#include "platform/input/KeyBindings.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

using Place = KeyBindings::Place;

// With no rebinding, gameKey is the identity, for keys of the table and others alike. Handbrake,
// Camera and Pause have no second key, so for them the loop also checks that KeyCode::None maps to
// KeyCode::None.
TEST(KeyBindingsTest, TheDefaultsAreTheGamesKeyTable) {
    KeyBindings b;
    struct Case {
        InputAction action;
        KeyCode first, second;
        PadInput pad;
    };
    const Case cases[] = {
        {InputAction::Gas, KeyCode::UpArrow, KeyCode::W, PadInput::RightTrigger},
        {InputAction::Brake, KeyCode::DownArrow, KeyCode::S, PadInput::LeftTrigger},
        {InputAction::Handbrake, KeyCode::Space, KeyCode::None, PadInput::A},
        {InputAction::Left, KeyCode::LeftArrow, KeyCode::A, PadInput::StickLeft},
        {InputAction::Right, KeyCode::RightArrow, KeyCode::D, PadInput::StickRight},
        {InputAction::Camera, KeyCode::C, KeyCode::None, PadInput::Y},
        {InputAction::Pause, KeyCode::Escape, KeyCode::None, PadInput::Start},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.key(c.action, 0), c.first) << KeyBindings::actionName(c.action);
        EXPECT_EQ(b.key(c.action, 1), c.second) << KeyBindings::actionName(c.action);
        EXPECT_EQ(b.pad(c.action), c.pad) << KeyBindings::actionName(c.action);
        // With the defaults every key reaches the game as it is.
        EXPECT_EQ(b.gameKey(c.first), c.first);
        EXPECT_EQ(b.gameKey(c.second), c.second);
    }
    // Return belongs to no action in the table above, and a key like that passes through
    // unchanged.
    EXPECT_EQ(b.gameKey(KeyCode::Return), KeyCode::Return);
}

TEST(KeyBindingsTest, AKeyTakenElsewhereIsRefusedWithItsHolder) {
    KeyBindings b;
    // S is Brake's second default key, so the refusal names slot 1 of Brake. A setter answers with
    // the place in the way, or with nullopt when the binding went in.
    EXPECT_EQ(b.setKey(InputAction::Gas, 0, KeyCode::S), (Place{InputAction::Brake, 1}));
    EXPECT_EQ(b.setKey(InputAction::Gas, 1, KeyCode::UpArrow), (Place{InputAction::Gas, 0}))
        << "not twice for one action either";
    EXPECT_EQ(b.key(InputAction::Gas, 0), KeyCode::UpArrow) << "nothing changed";
    EXPECT_EQ(b.key(InputAction::Gas, 1), KeyCode::W);
    EXPECT_EQ(b.setKey(InputAction::Gas, 0, KeyCode::UpArrow), std::nullopt) << "its own place";
    // Storing 'i' overwrites W in the same slot. That alone frees W, which is why Brake can take
    // it two calls later.
    EXPECT_EQ(b.setKey(InputAction::Gas, 1, KeyCode('i')), std::nullopt);
    EXPECT_EQ(b.key(InputAction::Gas, 1), KeyCode('i'));
    EXPECT_EQ(b.setKey(InputAction::Brake, 1, KeyCode::W), std::nullopt) << "W is free again";
    // None is exempt from the one-holder rule: Handbrake, Camera and Pause all hold it in slot 1
    // at this point.
    EXPECT_EQ(b.setKey(InputAction::Camera, 1, KeyCode::None), std::nullopt);
    EXPECT_EQ(b.setKey(InputAction::Pause, 1, KeyCode::None), std::nullopt)
        << "empty places are not a key";

    EXPECT_EQ(b.setPad(InputAction::Handbrake, PadInput::Y), InputAction::Camera);
    EXPECT_EQ(b.pad(InputAction::Handbrake), PadInput::A);
    // An action has a single pad input, so B replaces A. A then belongs to no action, as actionOf
    // shows below.
    EXPECT_EQ(b.setPad(InputAction::Handbrake, PadInput::B), std::nullopt);
    EXPECT_EQ(b.actionOf(PadInput::B), InputAction::Handbrake);
    EXPECT_EQ(b.actionOf(PadInput::A), std::nullopt);
    EXPECT_NE(b, KeyBindings()) << "changed from the defaults";
}

// gameKey answers with the default key of the slot where the pressed key is bound. 'i' sits in Gas
// slot 1, so the game sees W. Pause has no default in slot 1, so 'p' gives the slot 0 default,
// Escape.
TEST(KeyBindingsTest, APressedKeyBecomesItsActionsKeyAndAnUnboundTableKeyNothing) {
    KeyBindings b;
    ASSERT_EQ(b.setKey(InputAction::Gas, 1, KeyCode('i')), std::nullopt);     // W goes
    ASSERT_EQ(b.setKey(InputAction::Camera, 0, KeyCode('v')), std::nullopt);  // C goes
    ASSERT_EQ(b.setKey(InputAction::Brake, 1, KeyCode::C), std::nullopt);     // S goes
    ASSERT_EQ(b.setKey(InputAction::Pause, 1, KeyCode('p')), std::nullopt);
    struct Case {
        KeyCode pressed, game;
    };
    // C shows that the lookup goes by the current binding: it left Camera, now sits in Brake slot
    // 1, and so reads as S. W and S are table keys that nothing holds any more, so they give None
    // instead of passing through as Return and Tab do.
    const Case cases[] = {
        {KeyCode('i'), KeyCode::W},         {KeyCode::UpArrow, KeyCode::UpArrow},
        {KeyCode::W, KeyCode::None},        {KeyCode('v'), KeyCode::C},
        {KeyCode::C, KeyCode::S},           {KeyCode::S, KeyCode::None},
        {KeyCode('p'), KeyCode::Escape},    {KeyCode::Escape, KeyCode::Escape},
        {KeyCode::Return, KeyCode::Return}, {KeyCode::Tab, KeyCode::Tab},
        {KeyCode::None, KeyCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.gameKey(c.pressed), c.game) << Input::keyName(c.pressed);
}

TEST(KeyBindingsTest, ActionsAndPadInputsReadBackByName) {
    for (int a = 0; a < kInputActions; ++a) {
        auto action = InputAction(a);
        EXPECT_EQ(KeyBindings::actionFromName(KeyBindings::actionName(action)), action);
    }
    // Value 0 is left out, because the loop demands a name that is not empty and an empty name
    // reads back as nullopt.
    for (int p = 1; p < kPadInputs; ++p) {
        auto input = PadInput(p);
        ASSERT_FALSE(KeyBindings::padName(input).empty()) << p;
        EXPECT_EQ(KeyBindings::padFromName(KeyBindings::padName(input)), input);
    }
    EXPECT_EQ(KeyBindings::actionFromName("Gas"), std::nullopt);
    EXPECT_EQ(KeyBindings::padFromName(""), std::nullopt);
    EXPECT_EQ(KeyBindings::padFromName("a"), std::nullopt);
}

}  // namespace
}  // namespace curbside
