/*
 * Drives cars round a square lane and checks where they are after a counted number of frames, 60
 * to a second. Each test gives load() the cars and lights it needs as scene text, and they refer
 * to the lane by its path under the container. What holds a car back is tried in turn: a standing
 * car ahead, a red light, the container switched off and the lane switched off.
 */
#include "platform/vehicle/Traffic.h"

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A square loop of 100 m a side; cars and a light on it, all under the container.
class TrafficTest : public EngineFixture {
  protected:
    // extra is spliced in after Lane as further children of the container, so it has to begin with
    // a comma and leave the closing brackets to this function.
    void load(const std::string& extra) {
        buildList({"Town"});
        scene("Town", R"({"objects": [{"name": "TrafficCarsContainer",
          "components": [{"type": "TrafficSystem"}],
          "children": [
            {"name": "Lane", "components": [{"type": "TrafficLane"}], "children": [
              {"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 100]},
              {"name": "C", "position": [100, 0, 100]}, {"name": "D", "position": [100, 0, 0]}]})" +
                          extra + "]}]}");
        enter("Town");
    }
    TrafficCar& car(const char* name) {
        return *engine().findAnyByName(name)->getComponent<TrafficCar>();
    }
    Vec3 pos(const char* name) { return engine().findAnyByName(name)->transform().position(); }
};

TEST_F(TrafficTest, ACarFollowsItsLaneAtCruiseSpeedAndFacesItsWay) {
    load(R"(, {"name": "Car", "position": [0, 0, 10], "components": [{"type": "TrafficCar",
        "lane": "TrafficCarsContainer/Lane", "cruiseSpeed": 10}]})");
    frames(60);  // one second
    EXPECT_NEAR(pos("Car").z, 20, 0.3);
    EXPECT_NEAR(pos("Car").x, 0, 1e-4);
    EXPECT_GT(engine().findAnyByName("Car")->transform().forward().z, 0.99f);
    // Ten seconds at 10 m/s from z 10 make 110 m along the lane: 100 up to corner B and 10 on
    // towards C.
    frames(60 * 9);  // round the corner at 100 m
    EXPECT_NEAR(pos("Car").z, 100, 1e-3);
    EXPECT_NEAR(pos("Car").x, 10, 0.5);
}

TEST_F(TrafficTest, ACarStopsBehindAStandingCarAndKeepsItsGap) {
    load(R"(, {"name": "Slow", "position": [0, 0, 40], "components": [{"type": "TrafficCar",
        "lane": "TrafficCarsContainer/Lane", "cruiseSpeed": 0}]},
        {"name": "Fast", "position": [0, 0, 0], "components": [{"type": "TrafficCar",
        "lane": "TrafficCarsContainer/Lane", "cruiseSpeed": 12, "gap": 3, "carLength": 4.5}]})");
    frames(60 * 10);
    EXPECT_NEAR(car("Fast").speed, 0, 1e-3);
    // The distance between the two positions is the gap of 3 plus a car length of 4.5.
    EXPECT_NEAR(pos("Slow").z - pos("Fast").z, 7.5, 0.3) << "bumper to bumper 3 m";
}

TEST_F(TrafficTest, ACarWaitsAtARedLightAndGoesAtGreen) {
    load(R"(, {"name": "Light", "position": [0, 0, 50], "components": [{"type": "TrafficLight",
        "lane": "TrafficCarsContainer/Lane", "greenTime": 5, "amberTime": 1, "redTime": 10, "offset": 6}]},
        {"name": "Car", "position": [0, 0, 10], "components": [{"type": "TrafficCar",
        "lane": "TrafficCarsContainer/Lane", "cruiseSpeed": 10, "carLength": 4}]})");
    TrafficLight& light = *engine().findAnyByName("Light")->getComponent<TrafficLight>();
    // The offset of 6 skips 5 s of green and 1 s of amber, so the light starts out red and stays
    // so for 10 s.
    EXPECT_EQ(light.state(), TrafficLight::Red);
    frames(60 * 8);
    EXPECT_NEAR(car("Car").speed, 0, 1e-3);
    // A position is the middle of a car: with a length of 4 its front is 2 ahead, so it stops at
    // 50 - 2.
    EXPECT_NEAR(pos("Car").z, 48, 0.3) << "its front at the stop line";
    // The light's cycle now stands at 6 + 8 + 5 = 19 s, inside the green that lasts from 16 to 21
    // s. Many more frames would run into amber.
    frames(60 * 5);  // green since 16 s: the car has had 3 s to pull away
    EXPECT_EQ(light.state(), TrafficLight::Green);
    EXPECT_GT(pos("Car").z, 55.0f);
}

TEST_F(TrafficTest, SwitchingTheContainerOffStopsEverything) {
    load(R"(, {"name": "Car", "position": [0, 0, 10], "components": [{"type": "TrafficCar",
        "lane": "TrafficCarsContainer/Lane", "cruiseSpeed": 10}]})");
    engine().findAnyByName("TrafficCarsContainer")->setActive(false);
    Vec3 before = pos("Car");
    frames(120);
    EXPECT_EQ(pos("Car"), before);
    // find() passes over objects that are inactive through their parent, while findAnyByName(),
    // used by pos(), still reaches them.
    EXPECT_EQ(engine().find("Car"), nullptr);
}

TEST_F(TrafficTest, ACarOnALaneSwitchedOffStandsStill) {
    load(R"(, {"name": "Car", "position": [0, 0, 10], "components": [{"type": "TrafficCar",
        "lane": "TrafficCarsContainer/Lane", "cruiseSpeed": 10}]})");
    // Gets the car moving first, so that standing still afterwards is the lane's doing.
    frames(30);
    // Only the lane goes off; the car and the container stay active.
    engine().findAnyByName("Lane")->setActive(false);
    Vec3 before = pos("Car");
    frames(120);
    EXPECT_EQ(pos("Car"), before);
    engine().findAnyByName("Lane")->setActive(true);
    frames(60);
    EXPECT_NE(pos("Car"), before) << "moves on when the lane is back";
}

}  // namespace
}  // namespace curbside::test
