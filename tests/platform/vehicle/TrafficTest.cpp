#include "platform/vehicle/Traffic.h"

#include <cmath>
#include <string>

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

TEST_F(TrafficTest, AtTheEndOfItsLaneACarWaitsForRoomThenTurnsRightIntoTheLaneThere) {
    // A street coming up from the south into a T: its lane ends on the cross street's lane
    // heading east, its only way on. A car stands on the cross street just past the corner.
    buildList({"Town"});
    scene("Town", R"({"objects": [{"name": "Lanes", "children": [
        {"name": "Up", "components": [{"type": "TrafficLane", "loop": false}], "children": [
          {"name": "A", "position": [3.5, 0, -100]}, {"name": "B", "position": [3.5, 0, -3.5]}]},
        {"name": "Across", "components": [{"type": "TrafficLane", "loop": false}], "children": [
          {"name": "A", "position": [-100, 0, -3.5]}, {"name": "B", "position": [100, 0, -3.5]}]}]},
      {"name": "TrafficCarsContainer", "components": [{"type": "TrafficSystem", "lanes": "Lanes"}],
       "children": [
        {"name": "Turner", "position": [3.5, 0, -60], "components": [{"type": "TrafficCar",
          "lane": "Lanes/Up", "cruiseSpeed": 10}]},
        {"name": "Blocker", "position": [10, 0, -3.5], "components": [{"type": "TrafficCar",
          "lane": "Lanes/Across", "cruiseSpeed": 0}]}]}]})");
    enter("Town");
    TrafficLane* across = engine().findAnyByName("Across")->getComponent<TrafficLane>();
    frames(60 * 10);
    EXPECT_NE(car("Turner").lane.get(), across);
    EXPECT_LT(car("Turner").speed, 0.05f);
    EXPECT_NEAR(pos("Turner").z, -3.5f - (2.25f + 2.5f), 0.3) << "short of the cross lane";
    car("Blocker").cruiseSpeed = 10;
    frames(60 * 8);
    EXPECT_EQ(car("Turner").lane.get(), across);
    EXPECT_NEAR(pos("Turner").z, -3.5f, 1e-3);
    EXPECT_GT(pos("Turner").x, 20.0f);
    EXPECT_GT(pos("Blocker").x - pos("Turner").x, 4.5f + 3 - 0.3f) << "behind it, its gap kept";
    EXPECT_GT(engine().findAnyByName("Turner")->transform().forward().x, 0.99f) << "facing east";
}

/// A long straight street both ways along z (x 3.5 north, x -3.5 south), a parallel one at
/// x 150 and a cross street at z 196.5 heading east, the player's car at the origin facing
/// north and the main camera 6 m behind it: cars are put and moved round the player.
class TrafficRoundThePlayerTest : public EngineFixture {
  protected:
    void load(const std::string& cars, const std::string& system = "", int playerYaw = 0) {
        buildList({"Town"});
        auto lane = [](const char* name, float x0, float z0, float x1, float z1) {
            return std::string(R"({"name": ")") + name +
                   R"(", "components": [{"type": "TrafficLane", "loop": false}], "children": [
                {"name": "A", "position": [)" +
                   std::to_string(x0) + ", 0, " + std::to_string(z0) +
                   R"(]}, {"name": "B", "position": [)" + std::to_string(x1) + ", 0, " +
                   std::to_string(z1) + "]}]}";
        };
        scene("Town", R"({"objects": [{"name": "Lanes", "children": [)" +
                          lane("North", 3.5f, -600, 3.5f, 600) + ", " +
                          lane("South", -3.5f, 600, -3.5f, -600) + ", " +
                          lane("Side", 150, -600, 150, 600) + ", " +
                          lane("East", -600, 196.5f, 600, 196.5f) + R"(]},
          {"name": "Player", "tag": "Player", "position": [3.5, 0, 0], "rotation": [0, )" +
                          std::to_string(playerYaw) + R"(, 0]},
          {"name": "Main Camera", "tag": "MainCamera", "position": [3.5, 2.5, -6],
           "components": [{"type": "Camera"}]},
          {"name": "TrafficCarsContainer", "components": [{"type": "TrafficSystem",
           "lanes": "Lanes")" +
                          system + R"(}], "children": [)" + cars + "]}]}");
        enter("Town");
        traffic = engine().findObjectOfType<TrafficSystem>();
        ASSERT_NE(traffic, nullptr);
    }
    /// `n` standing cars, all put down at first at the far south end of the north lane.
    static std::string standing(int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string(i ? ", " : "") + R"({"name": "Car)" + std::to_string(i) +
                   R"(", "position": [3.5, 0, -590], "components": [{"type": "TrafficCar",
                   "lane": "Lanes/North", "cruiseSpeed": 0}]})";
        return out;
    }
    TrafficLane& lane(const char* name) {
        return *engine().findAnyByName(name)->getComponent<TrafficLane>();
    }
    /// Puts a car on a lane at a distance along it, as the system itself would.
    void put(TrafficCar& car, const char* laneName, float at) {
        car.lane = Ref<TrafficLane>(&lane(laneName));
        car.distance = at;
    }
    Vec3 playerAt() { return engine().findAnyByName("Player")->transform().position(); }

    /// Every rule of a place a car was put at: round the player and not behind the camera,
    /// out of a 2.4:1 view of the camera or in the haze past 350 m, clear of the other cars
    /// and of the crossings (the cross street at z 196.5, the streets at x 3.5, -3.5, 150).
    void expectAGoodPlace(const TrafficCar& car, bool unseen) {
        Vec3 p = car.transform().position();
        SCOPED_TRACE("at " + std::to_string(p.x) + ", " + std::to_string(p.z));
        float away = distance(p, playerAt());
        EXPECT_GE(away, traffic->spawnNear);
        EXPECT_LE(away, traffic->spawnFar);
        EXPECT_GE(p.z, -16.0f) << "not behind the camera";
        if (unseen) {
            Vec3 eye{3.5f, 2.5f, -6};
            float angle = std::atan2(std::fabs(p.x - eye.x), p.z - eye.z) * 57.2958f;
            EXPECT_TRUE(distance(p, eye) > 340 || angle > 50) << "in sight, " << angle << " deg";
        }
        for (const TrafficCar* other : traffic->cars())
            if (other != &car) {
                EXPECT_GE(distance(other->transform().position(), p), 14.0f);
            }
        bool alongZ = std::fabs(p.z - 196.5f) > 1;  // on a street along z, not the cross one
        if (alongZ) {
            EXPECT_GE(std::fabs(p.z - 196.5f), 12.0f) << "in the crossing";
        } else {
            for (float x : {3.5f, -3.5f, 150.0f})
                EXPECT_GE(std::fabs(p.x - x), 12.0f) << "in the crossing";
        }
    }

    TrafficSystem* traffic = nullptr;
};

TEST_F(TrafficRoundThePlayerTest, AtTheStartTheCarsAreSpreadRoundThePlayerClearOfEachOther) {
    load(standing(10));
    int ahead = 0;
    for (const TrafficCar* car : traffic->cars()) {
        expectAGoodPlace(*car, false);
        if (car->transform().position().z > 20) ++ahead;
    }
    EXPECT_GE(ahead, 5) << "most of them ahead, where the player is going";
}

TEST_F(TrafficRoundThePlayerTest, AtTheStartTheCarsGoWhereThePlayerFacesNotWhereTheCameraWaits) {
    // The player's car faces south; the camera has not come round behind it yet (it looks
    // north from where the scene put it): the cars go ahead of the car, to the south.
    load(standing(10), "", 180);
    int ahead = 0;
    for (const TrafficCar* car : traffic->cars()) {
        float z = car->transform().position().z;
        EXPECT_LE(z, 16.0f) << "behind the car";
        if (z < -20) ++ahead;
    }
    EXPECT_GE(ahead, 5);
}

TEST_F(TrafficRoundThePlayerTest, ACarFallenFarBehindIsMovedAheadOutOfSightNeverOntoAnother) {
    load(standing(6));
    const auto& cars = traffic->cars();
    for (int round = 0; round < 30; ++round) {
        TrafficCar& car = *cars[std::size_t(round) % cars.size()];
        SCOPED_TRACE("round " + std::to_string(round));
        put(car, "North", 300);  // 300 m behind the player, where it stands (from the next step)
        int waited = 0;
        do
            frames(1);
        while (car.distance == 300 && waited++ < 300);
        ASSERT_LT(waited, 300) << "not moved within five seconds";
        expectAGoodPlace(car, true);
    }
}

TEST_F(TrafficRoundThePlayerTest, ACarInSightIsNeverMovedHoweverFarItIs) {
    // Sight reaching 500 m: a car 450 m ahead is far, and seen.
    load(standing(1), R"(, "sightDistance": 500)");
    TrafficCar& car = *traffic->cars()[0];
    put(car, "North", 1050);  // z 450
    frames(120);
    EXPECT_NEAR(car.transform().position().z, 450, 1e-3) << "seen: it stays";
    // The camera turns round: now it goes, and no nearer than it may.
    engine().findAnyByName("Main Camera")->transform().setRotation(Quat::euler({0, 180, 0}));
    frames(120);
    EXPECT_LT(distance(car.transform().position(), playerAt()), traffic->spawnFar + 1);
}

TEST_F(TrafficRoundThePlayerTest, ACarStopsBehindThePlayersCarInItsLaneAndPassesItInTheOther) {
    load(standing(2));
    TrafficCar& behind = *traffic->cars()[0];
    TrafficCar& oncoming = *traffic->cars()[1];
    put(behind, "North", 570);    // z -30, coming up behind the player
    put(oncoming, "South", 550);  // z 50, coming the other way
    behind.cruiseSpeed = oncoming.cruiseSpeed = 10;
    behind.speed = oncoming.speed = 10;
    frames(60 * 6);
    EXPECT_LT(oncoming.transform().position().z, -5.0f) << "past the player";
    EXPECT_NEAR(oncoming.speed, 10, 1e-3);
    frames(60 * 4);
    EXPECT_LT(behind.speed, 0.05f);
    EXPECT_NEAR(behind.transform().position().z, -(2.25f + 2.4f + 3), 0.3)
        << "its gap to the player's bumper";
}

}  // namespace
}  // namespace curbside::test
