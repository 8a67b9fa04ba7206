/*
 * Runs on-screen pedals and a steering wheel through a small scene and checks the values they give
 * after frames of chosen length. Pointer messages, Drag and Release, held keys and direct
 * setControl calls all act on the same controls, so much of the checking is about which source
 * wins and when a control must leave a value alone. A pedal's value is the named control in the
 * engine's input, which is why a script's write shows up in pressValue. Expected numbers follow
 * from rate times frame length, cut off at the ends of the range.
 */
#include "platform/vehicle/TouchControls.h"

#include "platform/ui/Image.h"

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class TouchControlsTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Road"});
        // The expected values below depend on these rates and the turn angle, so change them
        // together. Sol and Sag set no rates and run on the component's defaults.
        scene("Road", R"({"objects": [
          {"name": "Gaz", "components": [{"type": "TouchPedal", "control": "gas", "riseRate": 4, "fallRate": 6}]},
          {"name": "Sol", "components": [{"type": "TouchPedal", "control": "left"}]},
          {"name": "Sag", "components": [{"type": "TouchPedal", "control": "right"}]},
          {"name": "steeringWheel", "components": [{"type": "Image"},
            {"type": "TouchSteeringWheel", "returnRate": 3, "turnAngle": 90}]}]})");
        enter("Road");
        gas = engine().find("Gaz")->getComponent<TouchPedal>();
        wheel = engine().find("steeringWheel")->getComponent<TouchSteeringWheel>();
    }
    // Looked up afresh in SetUp for each test; the objects belong to the engine's scene, not to
    // the fixture.
    TouchPedal* gas = nullptr;
    TouchSteeringWheel* wheel = nullptr;
};

TEST_F(TouchControlsTest, APedalRisesWhileHeldAndFallsAfterReleaseEvenWhenPaused) {
    // With scaled time stopped, the pedal can only move if it counts real frame time.
    engine().setTimeScale(0);
    engine().find("Gaz")->sendMessage("PointerDown");
    frames(6, 0.05);  // 0.3 s at 4 per second
    EXPECT_NEAR(gas->pressValue(), 1.0f, 1e-6) << "capped at 1";
    engine().find("Gaz")->sendMessage("PointerUp");
    frames(1, 0.1);
    // One frame of 0.1 s at fallRate 6 takes off 0.6, leaving 0.4; the next would pass zero, so
    // the value stops there.
    EXPECT_NEAR(gas->pressValue(), 0.4f, 1e-5);
    frames(2, 0.1);
    EXPECT_EQ(gas->pressValue(), 0.0f);
}

TEST_F(TouchControlsTest, AnIdlePedalLeavesAHeldValueAlone) {
    engine().input().setControl("gas", 0.7f);  // a script holding the pedal
    // At fallRate 6 a pedal that kept falling while idle would lose 0.7 in about 0.12 s.
    frames(30);
    EXPECT_FLOAT_EQ(gas->pressValue(), 0.7f);
}

TEST_F(TouchControlsTest, TheWheelReturnsToTheCentreAfterRelease) {
    // Past the end of the axis on purpose: the value is held to -1.
    wheel->Drag(-2);
    EXPECT_EQ(wheel->horizontal(), -1.0f);
    frames(10);
    EXPECT_EQ(wheel->horizontal(), -1.0f) << "held: stays";
    wheel->Release();
    frames(1, 0.1);
    // returnRate 3 over 0.1 s brings -1 to -0.7; the 0.5 s after that is more than enough, and the
    // wheel stops at the centre without overshooting.
    EXPECT_NEAR(wheel->horizontal(), -0.7f, 1e-5);
    frames(5, 0.1);
    EXPECT_EQ(wheel->horizontal(), 0.0f);
}

// The keys hold the on-screen controls, as a finger would: the gas at once, the steering buttons
// as far as the keyboard's steering goes their way; held, they are drawn pressed.
TEST_F(TouchControlsTest, TheKeyboardHoldsThePedalsAndTheSteeringButtons) {
    auto pedal = [&](const char* name) { return engine().find(name)->getComponent<TouchPedal>(); };
    Input& input = engine().input();
    input.setKeyHeld(KeyCode::UpArrow, true);
    input.setKeyHeld(KeyCode::RightArrow, true);
    frames(1, 0.1);
    // riseRate alone would give only 0.4 after this 0.1 s frame.
    EXPECT_EQ(pedal("Gaz")->pressValue(), 1.0f) << "the gas key: all the way at once";
    EXPECT_TRUE(pedal("Gaz")->pressed());
    EXPECT_FALSE(pedal("Gaz")->held()) << "no finger on it";
    EXPECT_NEAR(pedal("Sag")->pressValue(), 0.2f, 1e-5) << "steering: the keys' ramp";
    EXPECT_TRUE(pedal("Sag")->pressed());
    EXPECT_EQ(pedal("Sol")->pressValue(), 0.0f);
    EXPECT_FALSE(pedal("Sol")->pressed());
    frames(3, 0.1);
    EXPECT_NEAR(pedal("Sag")->pressValue(), 0.8f, 1e-5);
    // A finger on the gas, the key let go: the finger keeps it down.
    engine().find("Gaz")->sendMessage("PointerDown");
    input.setKeyHeld(KeyCode::UpArrow, false);
    input.setKeyHeld(KeyCode::RightArrow, false);
    frames(1, 0.1);
    EXPECT_EQ(pedal("Gaz")->pressValue(), 1.0f);
    EXPECT_TRUE(pedal("Gaz")->pressed());
    EXPECT_FALSE(pedal("Sag")->pressed()) << "let go: no longer drawn pressed";
    // 0.8 loses 0.5 in this frame, so the next one ends at 0 rather than below it.
    EXPECT_NEAR(pedal("Sag")->pressValue(), 0.3f, 1e-5) << "on its way back";
    frames(1, 0.1);
    EXPECT_EQ(pedal("Sag")->pressValue(), 0.0f);
    input.setControl("right", 0.7f);  // a script holding the button afterwards
    frames(5);
    EXPECT_FLOAT_EQ(pedal("Sag")->pressValue(), 0.7f) << "idle again: left alone";
}

// Another layout chosen while a pedal is down hides it: it lets go, or nothing ever would.
TEST_F(TouchControlsTest, AHiddenPedalOrWheelLetsGo) {
    engine().find("Gaz")->sendMessage("PointerDown");
    wheel->Drag(0.6f);
    frames(10, 0.05);
    ASSERT_EQ(gas->pressValue(), 1.0f);
    gas->gameObject().setActive(false);
    wheel->gameObject().setActive(false);
    // Read with no frame in between: switching the object off must itself clear the value.
    EXPECT_EQ(gas->pressValue(), 0.0f);
    EXPECT_FALSE(gas->pressed());
    EXPECT_EQ(wheel->horizontal(), 0.0f);
    engine().input().setControl("gas", 0.4f);  // a script's value, later
    gas->gameObject().setActive(true);
    frames(5);
    // A press remembered from before hiding would push this up to 1, and a leftover release would
    // pull it down to 0.
    EXPECT_FLOAT_EQ(gas->pressValue(), 0.4f) << "shown again, idle";
}

TEST_F(TouchControlsTest, TheWheelsPictureTurnsWithItsAxisAndTheKeyboardsSteering) {
    auto* w = wheel;
    Image* picture = engine().find("steeringWheel")->getComponent<Image>();
    frames(1);
    EXPECT_EQ(picture->rotation, 0.0f);
    w->Drag(-0.5f);
    // A frame of no length redraws the picture without moving any ramp: -0.5 of turnAngle 90 is
    // -45.
    frames(1, 0);
    EXPECT_FLOAT_EQ(picture->rotation, -45.0f) << "dragged left: turned anticlockwise";
    w->Release();
    frames(1, 1);
    engine().input().setKeyHeld(KeyCode::D, true);
    frames(1, 0.25);
    // The keys' steering gains 2 per second, so 0.25 s gives 0.5, half of 90 degrees.
    EXPECT_NEAR(picture->rotation, 45.0f, 1e-3) << "the keys turn it as they steer";
    EXPECT_EQ(w->horizontal(), 0.0f) << "without moving the wheel's own axis";
    w->Drag(1);
    frames(1, 0.5);
    // Wheel and keys are both at full right here; simply added they would turn the picture 180
    // degrees.
    EXPECT_FLOAT_EQ(picture->rotation, 90.0f) << "no further than full lock";
}

}  // namespace
}  // namespace curbside::test
