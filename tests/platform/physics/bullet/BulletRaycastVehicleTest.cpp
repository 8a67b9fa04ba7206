// A car on the physics room's RaycastVehicle, as its controllers see it: through the engine's
// physics world as VehiclePhysics, with no Bullet type in sight.

#include <cmath>
#include <memory>
#include <string>

#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

constexpr double kStep = Engine::kFixedStep;  // frames of one fixed step each
constexpr float kRoadTop = 0;

class BulletRaycastVehicleTest : public EngineFixture {
  protected:
    BulletRaycastVehicleTest() {
        buildList({"Road"});
        scene("Road", R"({"objects": [
          {"name": "Road", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 400]}]},
          {"name": "Car", "position": [0, 0.6, -150],
           "components": [{"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 0.8, 4.2]}]}]})");
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine().setPhysics(world_.get());
        enter("Road");
    }
    ~BulletRaycastVehicleTest() override { engine().setPhysics(nullptr); }

    VehiclePhysics& physics() { return *dynamic_cast<VehiclePhysics*>(engine().physics()); }
    GameObject& car() { return *engine().findAnyByName("Car"); }
    Rigidbody& chassis() { return *car().getComponent<Rigidbody>(); }
    void steps(int n) { frames(n, kStep); }
    /// Speed over the road, m/s. (Upwards the chassis reads the springs' last push, which the
    /// next step's gravity takes back.)
    static float groundSpeed(const RaycastVehicle& v) {
        Vec3 u = v.velocity();
        return std::sqrt(u.x * u.x + u.z * u.z);
    }

    /// A vehicle on the car with four wheels at the corners of its box, front pair first.
    std::unique_ptr<RaycastVehicle> fitted() {
        std::unique_ptr<RaycastVehicle> v = physics().makeRaycastVehicle(chassis());
        if (!v) return v;
        for (int i = 0; i < 4; ++i) {
            RaycastVehicle::Wheel w;
            w.front = i < 2;
            w.mount = {i % 2 == 0 ? -0.78f : 0.78f, -0.3f, w.front ? 1.76f : -1.76f};
            w.restLength = 0.3f;
            w.radius = 0.34f;
            w.stiffness = 35;
            w.compression = 2.3f;
            w.damping = 4.4f;
            w.maxTravelCm = 30;
            w.grip = 3;
            w.rollInfluence = 0.03f;
            v->addWheel(w);
        }
        return v;
    }
    static void drive(RaycastVehicle& v, float rearForce, float brake, float steer) {
        for (int i = 0; i < v.wheelCount(); ++i) {
            bool front = i < 2;
            v.setEngineForce(i, front ? 0 : rearForce);
            v.setBrake(i, brake);
            if (front) v.setSteering(i, steer);
        }
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
};

TEST_F(BulletRaycastVehicleTest, FourWheelsCarryTheCarWhichDrivesSteersAndBrakesToAStop) {
    std::unique_ptr<RaycastVehicle> v = fitted();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->wheelCount(), 4);
    steps(50);  // settle on the springs
    EXPECT_TRUE(v->attached());
    float bottom = car().transform().position().y - 0.4f;
    EXPECT_GT(bottom, kRoadTop + 0.1f) << "the chassis rides on its wheels, off the road";
    for (int i = 0; i < 4; ++i) {
        RaycastVehicle::WheelState w = v->wheel(i);
        EXPECT_GT(w.suspensionLength, 0.0f) << i;
        EXPECT_LE(w.suspensionLength, 0.3f) << i << ": the springs carry the weight";
        EXPECT_EQ(w.skid, 1.0f) << i << ": standing, every tyre grips";
    }
    EXPECT_LT(groundSpeed(*v), 0.05f);

    drive(*v, 1500, 0, 0);
    float roll = v->wheel(2).rotation;
    steps(150);
    EXPECT_NEAR(v->forward().z, 1.0f, 1e-3f);
    EXPECT_GT(v->velocity().z, 5.0f) << "rear drive pushes it forwards";
    EXPECT_EQ(v->velocity(), chassis().velocity) << "the chassis' own speed";
    EXPECT_GT(v->wheel(2).rotation - roll, 10.0f) << "the driven wheel rolls";
    EXPECT_GT(car().transform().position().z, -140.0f);

    drive(*v, 1500, 0, 0.3f);
    steps(50);
    EXPECT_FLOAT_EQ(v->wheel(0).steering, 0.3f);
    EXPECT_EQ(v->wheel(2).steering, 0.0f);
    EXPECT_GT(v->forward().x, 0.1f) << "positive steering turns it right";

    drive(*v, 0, 60, 0);
    int stepsToStop = 0;
    float speed = groundSpeed(*v);
    while (groundSpeed(*v) > 0.1f && stepsToStop < 500) {
        steps(1);
        ++stepsToStop;
    }
    // At least 4 m/s^2 on average.
    EXPECT_LT(stepsToStop * kStep, speed / 4) << "from " << speed << " m/s";
}

// The chassis' body comes and goes with its object; the vehicle made on it goes with it and may
// still be called, and a new one drives the body that comes back. The world may go first, too.
TEST_F(BulletRaycastVehicleTest, AVehicleOutlivesItsChassisAndItsWorldAndANewOneDrivesAgain) {
    std::unique_ptr<RaycastVehicle> v = fitted();
    ASSERT_NE(v, nullptr);
    steps(20);
    car().setActive(false);
    steps(2);  // the chassis' Bullet body is freed here
    EXPECT_FALSE(v->attached());
    EXPECT_EQ(v->velocity(), Vec3{});
    drive(*v, 1500, 10, 0.2f);  // touches nothing that went
    v->applyForce({0, 0, 1000});
    EXPECT_EQ(physics().makeRaycastVehicle(chassis()), nullptr) << "no body while switched off";

    car().setActive(true);
    std::unique_ptr<RaycastVehicle> again = fitted();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->attached());
    float z = car().transform().position().z;
    drive(*again, 1500, 0, 0);
    steps(100);
    EXPECT_GT(car().transform().position().z, z + 2.0f);
    v.reset();  // the old one leaves the new one running
    EXPECT_TRUE(again->attached());

    engine().setPhysics(nullptr);
    world_.reset();
    EXPECT_FALSE(again->attached());
    EXPECT_EQ(again->wheelCount(), 4);
    again.reset();  // after its world: nothing to take out
}

}  // namespace
}  // namespace curbside::test
