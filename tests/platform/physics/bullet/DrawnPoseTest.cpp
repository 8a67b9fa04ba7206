#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

// A falling box drawn between physics steps: the screen's frames fall between the 50 Hz steps,
// and the drawn pose blends the last two steps instead of jumping from step to step.
class DrawnPoseTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Fall"});
        scene("Fall", R"({"objects": [{"name": "Box", "position": [0, 50, 0],
          "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider"}]}]})");
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        enter("Fall");
        body = engine().find("Box")->getComponent<Rigidbody>();
    }
    ~DrawnPoseTest() override { engine_.reset(); }
    std::unique_ptr<BulletPhysicsWorld> world_;
    Rigidbody* body = nullptr;
};

TEST_F(DrawnPoseTest, FramesBetweenStepsBlendTheLastTwoSteps) {
    frames(30);  // falling by now
    const float y = body->transform().position().y;
    const float before = body->drawnPose(0).position.y;
    EXPECT_GT(before, y) << "one step behind: the pose before the last step is higher";
    EXPECT_FLOAT_EQ(body->drawnPose(1).position.y, y);
    const float half = body->drawnPose(0.5f).position.y;
    EXPECT_LT(half, before);
    EXPECT_GT(half, y);
    const float f = engine().fixedStepFraction();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
    // Moved by the game since the step (a teleport): drawn where it is.
    body->transform().setPosition({5, 10, 0});
    EXPECT_EQ(body->drawnPose(0.5f).position, (Vec3{5, 10, 0}));
}

TEST_F(DrawnPoseTest, ABodyPutSomewhereAndSetAtRestBeforeAStepIsDrawnThereNotOnTheWay) {
    frames(30);
    // As a fixed step does it (the traffic moving a car out of sight): set, at rest, then
    // the step; the frames after it draw the body at its new place.
    body->transform().setPosition({40, 10, 0});
    body->setAtRest();
    frames(1, Engine::kFixedStep);  // one step
    Vec3 p = body->transform().position();
    EXPECT_NEAR(p.x, 40, 1e-3);
    EXPECT_NEAR(body->drawnPose(0).position.x, 40, 1e-3) << "not swept from x 0";
    EXPECT_NEAR(body->drawnPose(0.5f).position.x, 40, 1e-3);
}

}  // namespace
}  // namespace curbside::test
