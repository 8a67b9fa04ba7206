#include "platform/vehicle/VehicleController.h"

#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A flat road of 2 km and one car on it, with the physics world attached.
class VehicleControllerTest : public EngineFixture {
  protected:
    /// The car on a long road; `children` (a JSON list) gives it child objects.
    void load(float grip = 3.0f, const std::string& children = "[]") {
        buildList({"Road"});
        scene("Road", R"({"objects": [
          {"name": "Road", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 2000]}]},
          {"name": "Car", "tag": "Player", "position": [0, 0.6, -900],
           "components": [{"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 0.8, 4.2]},
                          {"type": "VehicleController", "frontGrip": )" +
                          std::to_string(grip) + R"(, "rearGrip": )" + std::to_string(grip) +
                          "}], \"children\": " + children + "}]}");
        // A fresh engine and world for every drive, so that two drives can be compared.
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        enter("Road");
        car = engine().find("Car")->getComponent<VehicleController>();
        frames(60);  // settle on the suspension
    }
    ~VehicleControllerTest() override {
        engine_.reset();  // before the world goes
    }
    float z() { return car->transform().position().z; }
    /// Seconds until the car stands (or the limit).
    float secondsToStop(float limit) {
        float t = 0;
        while (car->speedKmh > 0.5f && t < limit) {
            frames(1);
            t += 1.0f / 60;
        }
        return t;
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
    VehicleController* car = nullptr;
};

TEST_F(VehicleControllerTest, FullGasAcceleratesThroughTheGearsToAPlausibleTopSpeed) {
    load();
    EXPECT_LT(car->speedKmh, 1.0f) << "settled at rest";
    car->gasInput = 1;
    frames(60 * 5);
    EXPECT_GT(car->speedKmh, 60.0f) << "0-60 within five seconds";
    int gearAt5 = car->gear;
    EXPECT_GE(gearAt5, 1);
    frames(60 * 7);
    EXPECT_GT(car->speedKmh, 120.0f);
    EXPECT_LT(car->speedKmh, 320.0f);
    EXPECT_GT(car->gear, gearAt5);
    EXPECT_GT(car->rpmNeedleAngle, 0.0f);
    EXPECT_LE(car->rpmNeedleAngle, 180.0f);
    EXPECT_GT(car->frontLeftWheelRpm, 0.0f);
    EXPECT_GT(z(), -880.0f) << "it went forwards";
}

TEST_F(VehicleControllerTest, BrakingStopsTheCarAndLightsTheBrakeLights) {
    load();
    car->gasInput = 1;
    frames(60 * 6);
    float speed = car->speedKmh;
    ASSERT_GT(speed, 60.0f);
    car->gasInput = 0;
    car->brakeInput = 1;
    frames(1);
    EXPECT_EQ(car->brakeLightIntensity, 1.0f);
    float t = secondsToStop(10);
    // At least 5 m/s^2 on average: a full stop from 130 km/h within about seven seconds.
    EXPECT_LT(t, speed / 3.6f / 5.0f) << "from " << speed << " km/h";
    car->brakeInput = 0;
    frames(2);
    EXPECT_EQ(car->brakeLightIntensity, 0.0f);
}

TEST_F(VehicleControllerTest, BrakeHeldAtAStandstillReversesWithANegativeWheelSpeed) {
    load();
    car->brakeInput = 1;
    frames(60 * 3);
    EXPECT_TRUE(car->reversing);
    EXPECT_LT(car->frontLeftWheelRpm, -10.0f);
    EXPECT_LT(z(), -901.0f) << "it went backwards";
    EXPECT_EQ(car->brakeLightIntensity, 0.0f) << "reversing is not braking";
    car->brakeInput = 0;
    car->gasInput = 1;
    frames(60 * 3);
    EXPECT_FALSE(car->reversing);
    EXPECT_GT(car->frontLeftWheelRpm, 0.0f);
}

// What the player sees of the wheels follows the simulated ones: they roll as the car moves,
// the front pair steers, and each hangs from its mount by the suspension's travel.
TEST_F(VehicleControllerTest, TheVisualWheelsRollSteerAndRideTheSuspension) {
    load(3.0f, R"([{"name": "WheelFL", "position": [-0.82, -0.26, 1.35]},
                   {"name": "WheelFR", "position": [0.82, -0.26, 1.35]},
                   {"name": "WheelRL", "position": [-0.82, -0.26, -1.3]},
                   {"name": "WheelRR", "position": [0.82, -0.26, -1.3]}])");
    auto wheel = [&](const char* name) -> Transform& {
        return engine().find("Car")->findChild(name)->transform();
    };
    // Resting on the road: every wheel hangs at its compressed height, below its mount.
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        EXPECT_LT(wheel(name).localPosition().y, -0.26f + car->suspensionRestLength * 0.5f) << name;

    car->gasInput = 1;
    car->steerInput = 1;
    frames(20);
    // The front wheels point right: their axle turns with them (its right end swings back);
    // the rear axles stay square to the car.
    EXPECT_LT((wheel("WheelFL").localRotation() * Vec3::right()).z, -0.02f);
    EXPECT_LT((wheel("WheelFR").localRotation() * Vec3::right()).z, -0.02f);
    EXPECT_NEAR((wheel("WheelRL").localRotation() * Vec3::right()).z, 0.0f, 1e-4f);
    // Rolling: the rear wheel's top has turned away from straight up.
    Quat before = wheel("WheelRL").localRotation();
    frames(3);
    Quat after = wheel("WheelRL").localRotation();
    EXPECT_GT(((before * Vec3::up()) - (after * Vec3::up())).length(), 0.05f);
}

TEST_F(VehicleControllerTest, SteeringRightTurnsTheCarRight) {
    load();
    car->gasInput = 0.6f;
    car->steerInput = 1;
    frames(60 * 3);
    EXPECT_GT(car->transform().position().x, 1.0f);
    EXPECT_GT(car->transform().forward().x, 0.2f);
}

TEST_F(VehicleControllerTest, AbsAndAsrChangeHardBrakingAndFullGasStartsOnLowGrip) {
    struct Run {
        float stopDistance, startDistance;
    };
    auto run = [&](bool assists) {
        load(0.8f);
        car->useABS = car->useASR = assists;
        car->gasInput = 1;
        frames(60 * 3);
        float startDistance = z() + 900;
        frames(60 * 5);
        car->gasInput = 0;
        car->brakeInput = 1;
        float before = z();
        secondsToStop(20);
        return Run{z() - before, startDistance};
    };
    Run with = run(true);
    Run without = run(false);
    EXPECT_NE(with.stopDistance, without.stopDistance);
    EXPECT_NE(with.startDistance, without.startDistance);
}

TEST_F(VehicleControllerTest, ADriftCarSlidesSidewaysWhereAGripCarHolds) {
    auto sideways = [&](float rearGrip) {
        load();
        car->rearGrip = rearGrip;
        car->gasInput = 1;
        while (car->speedKmh < 60)
            frames(1);
        car->gasInput = 0.5f;
        car->steerInput = 1;
        float most = 0;
        for (int i = 0; i < 90; ++i) {
            frames(1);
            Rigidbody* body = car->getComponent<Rigidbody>();
            most = std::max(most, std::fabs(dot(body->velocity, car->transform().right())));
        }
        return most;
    };
    float drift = sideways(2.0f);
    float grip = sideways(6.0f);
    EXPECT_GT(drift, 3.5f);
    EXPECT_LT(grip, drift);
}

TEST_F(VehicleControllerTest, ARepairPutsTheCarUprightAtRestUndamaged) {
    load();
    car->gasInput = 1;
    frames(120);
    car->damage = 40;
    car->transform().setRotation(Quat::euler({0, 30, 170}));  // on its roof
    car->gasInput = 0;
    car->repairRequested = true;
    frames(1);
    EXPECT_FALSE(car->repairRequested);
    EXPECT_EQ(car->damage, 0.0f);
    frames(60);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_LT(car->speedKmh, 1.0f);
}

// The car's object switched off takes its body out of the physics world; switched on again, it
// gets a new body, and the controller fits its wheels to that one.
TEST_F(VehicleControllerTest, ACarSwitchedOffAndOnAgainDrivesAgain) {
    load();
    car->gameObject().setActive(false);
    frames(10);
    car->gameObject().setActive(true);
    frames(60);
    car->gasInput = 1;
    frames(60 * 3);
    EXPECT_GT(car->speedKmh, 30.0f);
    EXPECT_GT(z(), -880.0f);
    EXPECT_GT(car->transform().position().y, 0.45f) << "on its wheels, not on its box";
    EXPECT_EQ(errors(), std::vector<std::string>{}) << "it was set up again without a word";
}

TEST_F(VehicleControllerTest, ReadoutsStandStillAtTimeScaleZero) {
    load();
    car->gasInput = 1;
    frames(120);
    engine().setTimeScale(0);
    Vec3 where = car->transform().position();
    car->speedKmh = 12;  // a script may set it
    frames(30);
    EXPECT_EQ(car->speedKmh, 12.0f);
    EXPECT_EQ(car->transform().position(), where);
}

TEST_F(VehicleControllerTest, TheSameDriveGivesTheSameCarFrameForFrame) {
    auto drive = [&] {
        load();
        car->gasInput = 1;
        car->steerInput = 0.3f;
        frames(200);
        return car->transform().position();
    };
    Vec3 a = drive();
    Vec3 b = drive();
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace curbside::test
