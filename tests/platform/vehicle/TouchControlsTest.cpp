/*
 * Checks how held and released controls turn into values over time. A touch pedal gets its presses
 * as messages and keeps its value in the input's named control, while the steering wheel is driven
 * by direct calls; both change only as frames run. The keyboard test at the end needs no scene and
 * steps an Input by hand, where a held key reaches the axis at the next beginFrame.
 */
#include "platform/vehicle/TouchControls.h"

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class TouchControlsTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Road"});
        scene("Road", R"({"objects": [
          {"name": "Gaz", "components": [{"type": "TouchPedal", "control": "gas", "riseRate": 4, "fallRate": 6}]},
          {"name": "steeringWheel", "components": [{"type": "TouchSteeringWheel", "returnRate": 3}]}]})");
        enter("Road");
        gas = engine().find("Gaz")->getComponent<TouchPedal>();
        wheel = engine().find("steeringWheel")->getComponent<TouchSteeringWheel>();
    }
    TouchPedal* gas = nullptr;
    TouchSteeringWheel* wheel = nullptr;
};

TEST_F(TouchControlsTest, APedalRisesWhileHeldAndFallsAfterReleaseEvenWhenPaused) {
    // With game time stopped, the pedal has to move by the real length of the frames.
    engine().setTimeScale(0);
    engine().find("Gaz")->sendMessage("PointerDown");
    // 0.3 s at 4 per second would give 1.2.
    frames(6, 0.05);  // 0.3 s at 4 per second
    EXPECT_NEAR(gas->pressValue(), 1.0f, 1e-6) << "capped at 1";
    engine().find("Gaz")->sendMessage("PointerUp");
    // 1 - 0.1 x 6 leaves 0.4; the two frames after it would take off 1.2 more, so the value has to
    // stop at 0.
    frames(1, 0.1);
    EXPECT_NEAR(gas->pressValue(), 0.4f, 1e-5);
    frames(2, 0.1);
    EXPECT_EQ(gas->pressValue(), 0.0f);
}

TEST_F(TouchControlsTest, AnIdlePedalLeavesAHeldValueAlone) {
    engine().input().setControl("gas", 0.7f);  // a script holding the pedal
    // At a fall rate of 6 per second these frames would have emptied the control if an untouched
    // pedal wrote to it.
    frames(30);
    EXPECT_FLOAT_EQ(gas->pressValue(), 0.7f);
}

TEST_F(TouchControlsTest, TheWheelReturnsToTheCentreAfterRelease) {
    // Beyond the range on purpose: the wheel stops at -1.
    wheel->Drag(-2);
    EXPECT_EQ(wheel->horizontal(), -1.0f);
    frames(10);
    EXPECT_EQ(wheel->horizontal(), -1.0f) << "held: stays";
    wheel->Release();
    // 0.1 s at 3 per second brings -1 to -0.7. The next five frames could move it 1.5, so it must
    // stop at the centre and not swing to the other side.
    frames(1, 0.1);
    EXPECT_NEAR(wheel->horizontal(), -0.7f, 1e-5);
    frames(5, 0.1);
    EXPECT_EQ(wheel->horizontal(), 0.0f);
}

}  // namespace
}  // namespace curbside::test

namespace curbside::test {
namespace {

TEST(KeyboardAxis, ArrowKeysAndADDriveTheHorizontalAxisWhileHeld) {
    Input input;
    input.setAxis("Horizontal", 0.25f);  // a game pad's value
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), 0.25f) << "no key held: the axis is left alone";
    input.setKeyHeld(KeyCode::RightArrow, true);
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), 1.0f);
    input.setKeyHeld(static_cast<KeyCode>('a'), true);
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f) << "both ways at once cancel";
    input.setKeyHeld(KeyCode::RightArrow, false);
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), -1.0f);
    input.setKeyHeld(static_cast<KeyCode>('a'), false);
    input.beginFrame();
    // Letting go of the last key writes 0 once; the 0.25 set at the start does not come back.
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f) << "released: back to the centre";
}

}  // namespace
}  // namespace curbside::test
