#include "platform/vehicle/CarCamera.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

constexpr const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera",
  "position": [0, 30, 0], "components": [{"type": "CarCamera"}, {"type": "CameraManager"}]})";

/// The main camera and a car (tagged "Player") in a scene with the physics world attached.
class CarCameraTest : public EngineFixture {
  protected:
    ~CarCameraTest() override { engine_.reset(); }  // before the world goes

    /// A scene of the camera and these objects (JSON, comma-separated), after its first frame.
    void load(const std::string& objects) {
        buildList({"Road"});
        scene("Road", std::string(R"({"objects": [)") + kCamera + ", " + objects + "]}");
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        enter("Road");
        camera = engine().findWithTag("MainCamera");
        follow = camera->getComponent<CarCamera>();
        manager = camera->getComponent<CameraManager>();
        car = engine().findWithTag("Player");
    }
    /// A car with no body at (10, 0, 5) facing +x, and `more` objects.
    void parked(const std::string& more = "") {
        load(R"({"name": "Car", "tag": "Player", "position": [10, 0, 5], "rotation": [0, 90, 0]})" +
             more);
    }
    /// A car under a VehicleController on a long road along +z, settled on its wheels.
    VehicleController& driven() {
        load(R"({"name": "Road", "position": [0, -0.5, 0],
                 "components": [{"type": "BoxCollider", "size": [200, 1, 4000]}]},
                {"name": "Car", "tag": "Player", "position": [0, 0.6, -1900],
                 "components": [{"type": "Rigidbody", "mass": 1200},
                                {"type": "BoxCollider", "size": [1.8, 0.8, 4.2]},
                                {"type": "VehicleController"}]})");
        frames(60);
        return *car->getComponent<VehicleController>();
    }
    /// Where the renderer draws the car this frame.
    Vec3 drawnCar() const {
        const Rigidbody* body = car->getComponent<Rigidbody>();
        return body ? body->drawnPose(engine_->fixedStepFraction()).position
                    : car->transform().position();
    }
    /// Metres from the car to the camera, along the ground.
    float flatGap() const {
        Vec3 d = camera->transform().position() - drawnCar();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    /// Metres the camera stands ahead of the car along the car's heading (negative: behind).
    float ahead() const {
        return dot(camera->transform().position() - drawnCar(), car->transform().forward());
    }
    /// Whether a thin ball gets from the camera to the point the chase view looks at.
    bool clearLineToCar() const {
        Vec3 look = drawnCar() + Vec3::up() * follow->lookHeight;
        return world_->sweepStatics(camera->transform().position(), look, 0.05f) == 1.0f;
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
    GameObject* camera = nullptr;
    GameObject* car = nullptr;
    CarCamera* follow = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(CarCameraTest, ChaseViewStandsBehindAndAboveTheCarLookingAtIt) {
    parked();
    Vec3 p = camera->transform().position();
    // The car faces +x, so behind it is -x; the first frame puts the view in place.
    EXPECT_NEAR(p.x, 10 - 6, 0.01);
    EXPECT_NEAR(p.y, 2.5, 0.01);
    EXPECT_NEAR(p.z, 5, 0.01);
    frames(240);
    EXPECT_NEAR(camera->transform().position().x, 10 - 6, 0.01);
    Vec3 view = camera->transform().forward();
    EXPECT_GT(view.x, 0.9f);
    EXPECT_LT(view.y, 0.0f) << "looking slightly down at the car";
}

// The chase view turns after the car by the same share in a second at 30 and at 144 frames a
// second, as a player on either screen sees it: e^-5 of the turn is left (damping 5).
TEST_F(CarCameraTest, TheChaseViewTurnsAfterTheCarAlikeAtAnyFrameRate) {
    parked();
    float left[2];
    int i = 0;
    for (int rate : {30, 144}) {
        car->transform().setRotation(Quat::euler({0, 90, 0}));
        frames(240);                                           // settled behind it, on -x
        car->transform().setRotation(Quat::euler({0, 0, 0}));  // now facing +z: behind is -z
        frames(rate, 1.0 / rate);
        Vec3 d = camera->transform().position() - car->transform().position();
        float angle = std::atan2(d.x, -d.z) * 57.29578f;  // 0 once straight behind
        left[i++] = std::fabs(angle) / 90.0f;
        EXPECT_NEAR(flatGap(), 6, 0.01) << "it swings round the car at its distance";
    }
    EXPECT_NEAR(left[0], std::exp(-5.0f), 1e-3f);
    EXPECT_NEAR(left[1], std::exp(-5.0f), 1e-3f);
}

// A solid box (a house's corner, a trunk) between the resting chase view and the car: the view
// comes in in front of it, with a clear line to the car, and goes back out once it has gone.
TEST_F(CarCameraTest, SceneryBetweenTheCarAndTheChaseViewPullsTheViewInFrontOfIt) {
    parked(R"(, {"name": "Tree", "position": [6, 0, 5],
                 "components": [{"type": "BoxCollider", "size": [0.6, 8, 0.6], "center": [0, 4, 0]}]})");
    frames(2);  // the first physics step takes the box in
    ASSERT_FALSE(world_->sweepStatics({4, 2.5f, 5}, {10, 1, 5}, 0.05f) == 1.0f)
        << "the box hides the car from the resting place";
    Vec3 p = camera->transform().position();
    EXPECT_GT(p.x, 6.3f + CarCamera::kClearance - 0.01f) << "in front of the box";
    EXPECT_LT(p.x, 10.0f);
    EXPECT_TRUE(clearLineToCar());
    EXPECT_GT(camera->transform().forward().x, 0.9f) << "still looking along the car";

    engine().find("Tree")->setActive(false);
    frames(2);
    EXPECT_LT(camera->transform().position().x, p.x) << "going back out";
    EXPECT_GT(camera->transform().position().x, 4.5f) << "not at once";
    frames(180);
    EXPECT_NEAR(camera->transform().position().x, 4, 0.01) << "back at rest";
}

// Full gas on a long road, on for a second past 150 km/h: every frame the chase view stays between
// its distance and 1.5 times it from the car, and moves on as evenly as the car does on the
// screen (frames at 60 Hz fall between physics steps at 50 Hz).
TEST_F(CarCameraTest, AtSpeedTheChaseViewStaysCloseAndMovesEvenly) {
    VehicleController& v = driven();
    v.gasInput = 1;
    float widest = 0, narrowest = 1e9f;
    float worstStep = 0;
    Vec3 last = camera->transform().position();
    Vec3 lastCar = drawnCar();
    int frame = 0, past150 = 0;
    while (past150 < 60 && frame < 60 * 30) {  // on to a second past 150 km/h
        frames(1);
        ++frame;
        if (v.speedKmh >= 150) ++past150;
        widest = std::max(widest, flatGap());
        narrowest = std::min(narrowest, flatGap());
        Vec3 now = camera->transform().position(), nowCar = drawnCar();
        if (v.speedKmh > 100) {  // how far the camera's step strays from the car's
            float stray = distance(now - last, nowCar - lastCar);
            worstStep = std::max(worstStep, stray / distance(nowCar, lastCar));
        }
        last = now;
        lastCar = nowCar;
    }
    ASSERT_EQ(past150, 60) << "150 km/h within half a minute, " << v.speedKmh << " km/h";
    EXPECT_LE(widest, 1.5f * follow->distance);
    EXPECT_GE(narrowest, follow->distance - 0.01f);
    EXPECT_LT(worstStep, 0.05f) << "the view's steps keep with the drawn car's";
    EXPECT_LT(ahead(), -follow->distance + 0.01f) << "behind the car";
}

struct Reverse {
    const char* name;
    bool lookBack;
};

class CarCameraReverse : public CarCameraTest, public ::testing::WithParamInterface<Reverse> {};

// Reversing (brake held from a standstill): with lookBackWhenReversing the view swings round to
// look the way the car moves, and comes back behind once the car drives forwards again.
TEST_P(CarCameraReverse, ReversingSwingsTheViewOnlyWhenAsked) {
    VehicleController& v = driven();
    follow->lookBackWhenReversing = GetParam().lookBack;
    v.brakeInput = 1;
    frames(120);
    ASSERT_TRUE(v.reversing);
    ASSERT_GT(v.speedKmh, 3.0f);
    const Vec3 carForward = car->transform().forward();
    if (GetParam().lookBack) {
        EXPECT_GT(ahead(), follow->distance * 0.95f) << "in front, looking back over the car";
        EXPECT_LT(dot(camera->transform().forward(), carForward), -0.9f);
    } else {
        EXPECT_LT(ahead(), -follow->distance * 0.95f);
        EXPECT_GT(dot(camera->transform().forward(), carForward), 0.9f);
    }
    v.brakeInput = 0;
    frames(60);
    EXPECT_EQ(ahead() > 0, GetParam().lookBack) << "standing in reverse keeps the view";
    v.gasInput = 1;
    frames(120);
    EXPECT_LT(ahead(), -follow->distance * 0.95f) << "driving forwards: behind again";
}

INSTANTIATE_TEST_SUITE_P(Camera, CarCameraReverse,
                         ::testing::Values(Reverse{"LooksBack", true},
                                           Reverse{"StaysBehind", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarCameraTest, ChangeCameraCyclesThroughChaseBonnetAndTop) {
    parked();
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        modes.push_back(manager->mode);
        camera->sendMessage("ChangeCamera");
    }
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 0}));
    manager->mode = 1;
    frames(1);
    EXPECT_LT(distance(camera->transform().position(), Vec3{10, 0, 5}), 2.0f)
        << "bonnet view sits on the car";
    EXPECT_GT(camera->transform().forward().x, 0.99f);
    manager->mode = 2;
    frames(1);
    EXPECT_NEAR(camera->transform().position().y, 20, 0.01);
    EXPECT_LT(camera->transform().forward().y, -0.99f) << "top view looks straight down";
    car->transform().setRotation(Quat::euler({0, 0, 0}));
    manager->mode = 0;
    frames(1);
    EXPECT_NEAR(ahead(), -6, 0.01) << "back to the chase view: behind the car as it is now";
}

TEST_F(CarCameraTest, ASwitchedOffCarCameraLeavesTheCameraAlone) {
    parked();
    follow->setEnabled(false);
    camera->transform().setPosition({0, 30, 0});
    frames(30);
    EXPECT_EQ(camera->transform().position(), (Vec3{0, 30, 0}));
}

}  // namespace
}  // namespace curbside::test
