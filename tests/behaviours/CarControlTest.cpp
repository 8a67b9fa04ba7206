/*
 * Checks the component that stands between the player's controls, the car's controller and the
 * dashboard. A test writes either controls into the engine's input or read-outs into the
 * controller, runs one frame, and looks at what was carried across. The fixture leaves the run
 * started, so pedals pass through unless a test turns that off. Tests of the read-outs stop time
 * first, so that the values they wrote are still there when the frame reads them.
 */
#include "behaviours/CarControl.h"

#include "menu/MenuController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A player's car with its bridge, the dashboard and the on-screen controls; no physics, so
/// the controller's read-outs are whatever the test writes.
class CarControlTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Road"});
        scene("Road", R"({"objects": [
          {"name": "Car", "tag": "Player", "components": [{"type": "Rigidbody"}, {"type": "VehicleController"},
             {"type": "CarControl", "player": true, "frenIsik": "Car/BrakeLight"}],
           "children": [{"name": "BrakeLight", "components": [{"type": "MeshRenderer"}]}]},
          {"name": "RPM", "components": [{"type": "Image"}]},
          {"name": "KMH", "components": [{"type": "Text"}]},
          {"name": "Vites", "components": [{"type": "Text"}]},
          {"name": "Gaz", "components": [{"type": "TouchPedal", "control": "gas"}]},
          {"name": "Fren", "components": [{"type": "TouchPedal", "control": "brake"}]},
          {"name": "ElFreni", "components": [{"type": "TouchPedal", "control": "handbrake"}]},
          {"name": "Sag", "components": [{"type": "TouchPedal", "control": "right"}]},
          {"name": "Sol", "components": [{"type": "TouchPedal", "control": "left"}]}]})");
        enter("Road");
        bridge = engine().find("Car")->getComponent<CarControl>();
        car = engine().find("Car")->getComponent<VehicleController>();
        // Both calls come after the scene is entered, because the bridge is a component of that
        // scene. With oyunBaslar left false the pedal inputs would stay at 0.
        bridge->OynamaSekli();
        bridge->oyunBaslar = true;
    }
    std::string text(const char* name) { return engine().find(name)->getComponent<Text>()->text; }

    CarControl* bridge = nullptr;
    VehicleController* car = nullptr;
};

TEST_F(CarControlTest, PedalsReachTheCarOnlyOnceTheRunHasStarted) {
    Input& input = engine().input();
    // The controls keep their values from frame to frame, so they are set once: the first frame
    // holds them back and the second passes the same 0.7 and 0.2 on.
    input.setControl("gas", 0.7f);
    input.setControl("brake", 0.2f);
    bridge->oyunBaslar = false;
    frames(1);
    EXPECT_EQ(car->gasInput, 0.0f);
    bridge->oyunBaslar = true;
    frames(1);
    EXPECT_FLOAT_EQ(car->gasInput, 0.7f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.2f);
}

TEST_F(CarControlTest, HandbrakeIsOnAboveATenthOfAPress) {
    struct Case {
        float press, handbrake;
    };
    // The limit itself does not count: 0.1 gives 0 and 0.11 gives 1. The result is on or off, not
    // the depth of the press.
    for (const auto& c : {Case{0.1f, 0}, Case{0.11f, 1}, Case{1, 1}, Case{0, 0}}) {
        engine().input().setControl("handbrake", c.press);
        frames(1);
        EXPECT_EQ(car->handbrakeInput, c.handbrake) << c.press;
    }
}

TEST_F(CarControlTest, SteeringFollowsTheControlType) {
    Input& input = engine().input();
    // All the sources are set at once, to values whose results differ, so each answer shows which
    // were used. Type 0 gives right minus left, 0.9 - 0.4 = 0.5; type 1 gives twice the tilt, 2 *
    // 0.6 = 1.2; type 2 adds the wheel and the axis, 0.8 + 1 = 1.8. The last two also show that
    // the sum is not limited to 1.
    input.setControl("right", 0.9f);
    input.setControl("left", 0.4f);
    input.setControl("wheel", 0.8f);
    input.setAxis("Horizontal", 1);
    input.setAcceleration({0.6f, 0, 0});
    struct Case {
        int type;
        float steer;
    };
    for (const auto& c : {Case{0, 0.5f}, Case{1, 1.2f}, Case{2, 1.8f}}) {
        bridge->oynamaSekli = c.type;
        frames(1);
        EXPECT_NEAR(car->steerInput, c.steer, 1e-5) << "control type " << c.type;
    }
    // A value none of the types gives here, so finding it again means nothing was written.
    car->steerInput = 0.3f;
    bridge->oynamaSekli = 7;
    frames(1);
    EXPECT_EQ(car->steerInput, 0.3f) << "an unknown control type leaves the steering alone";
}

TEST_F(CarControlTest, TheDashboardShowsSpeedGearAndRevolutions) {
    struct Case {
        float kmh, wheelRpm;
        int gear;
        const char *speedText, *gearText;
    };
    // Speed is cut and not rounded: 57.9 shows 57. Gear 0 shows as 1 while the wheel turns
    // forwards, and as R at -10 revolutions; at -9.9 the gear number still stands.
    const Case cases[] = {{57.9f, 300, 0, "57", "1"},
                          {120.2f, 900, 3, "120", "3"},
                          {12, -9.9f, 2, "12", "2"},
                          {8, -10, 0, "8", "R"}};
    for (const auto& c : cases) {
        engine().setTimeScale(0);  // read-outs keep what the test writes
        car->speedKmh = c.kmh;
        car->frontLeftWheelRpm = c.wheelRpm;
        car->gear = c.gear;
        car->rpmNeedleAngle = 90;
        frames(1);
        EXPECT_EQ(text("KMH"), c.speedText);
        EXPECT_EQ(text("Vites"), c.gearText);
        // A needle angle of 90 fills half of the image.
        EXPECT_FLOAT_EQ(engine().find("RPM")->getComponent<Image>()->fillAmount, 0.5f);
    }
}

TEST_F(CarControlTest, BrakeLightsFollowTheControllerExceptWhileReversing) {
    engine().setTimeScale(0);
    Material& light =
        engine().findAnyByName("BrakeLight")->getComponent<MeshRenderer>()->material();
    // The light is first brought to 1, so that the 0 asked for while reversing would show if it
    // were passed on.
    car->brakeLightIntensity = 1;
    frames(1);
    EXPECT_EQ(light.getFloat("_Intensity"), 1.0f);
    car->reversing = true;
    car->brakeLightIntensity = 0;
    frames(1);
    EXPECT_EQ(light.getFloat("_Intensity"), 1.0f) << "left as it was";
}

TEST_F(CarControlTest, RepairNowAsksTheControllerToRestoreTheCar) {
    // The message reaches the method by its name. No frame runs before the check, so the request
    // is seen before the controller has had a turn to act on it.
    engine().find("Car")->sendMessage("RepairNow");
    EXPECT_TRUE(car->repairRequested);
}

}  // namespace
}  // namespace curbside::test
