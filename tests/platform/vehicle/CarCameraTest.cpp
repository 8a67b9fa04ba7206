/*
 * Runs a camera object carrying both CarCamera and CameraManager against a standing car, and reads
 * the camera's transform after a number of frames. The manager's mode picks the view: 0 chases the
 * car with damping, 1 sits on the bonnet and 2 looks down from above. Mode and enabled state are
 * changed between frames, and a frame has to run before the transform shows the effect.
 */
#include "platform/vehicle/CarCamera.h"

#include <cmath>

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class CarCameraTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"Road"});
        scene("Road", R"({"objects": [
          {"name": "Car", "tag": "Player", "position": [10, 0, 5], "rotation": [0, 90, 0]},
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 30, 0],
           "components": [{"type": "CarCamera"}, {"type": "CameraManager"}]}]})");
        enter("Road");
        // Both pointers belong to the loaded scene, so they are fetched after entering it.
        camera = engine().findWithTag("MainCamera");
        manager = camera->getComponent<CameraManager>();
    }
    GameObject* camera = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(CarCameraTest, ChaseViewSettlesBehindAndAboveTheCarLookingAtIt) {
    // Long enough for the damped view to come to rest, so that its final place can be checked to a
    // centimetre.
    frames(240);
    Vec3 p = camera->transform().position();
    // The car faces +x, so behind it is -x.
    EXPECT_NEAR(p.x, 10 - 6, 0.01);
    EXPECT_NEAR(p.y, 2.5, 0.01);
    EXPECT_NEAR(p.z, 5, 0.01);
    Vec3 view = camera->transform().forward();
    EXPECT_GT(view.x, 0.9f);
    EXPECT_LT(view.y, 0.0f) << "looking slightly down at the car";
}

// The chase view closes the same share of the gap in a second at 30 and at 144 frames a
// second, as a player on either screen sees it: e^-5 of it is left (damping 5).
TEST_F(CarCameraTest, TheChaseViewFollowsAlikeAtAnyFrameRate) {
    const Vec3 wanted{10 - 6, 2.5f, 5};
    float left[2];
    int i = 0;
    for (int rate : {30, 144}) {
        // Back to the same far point for each rate; otherwise the second run would start almost
        // settled.
        camera->transform().setPosition({0, 30, 0});
        const float start = (camera->transform().position() - wanted).length();
        // As many frames as the rate, each 1/rate long, make one second. Moving by a plain 5/30 of
        // the gap per frame would leave (5/6)^30, about 0.0042, at 30 frames a second instead of
        // 0.0067, which the tolerance below rejects.
        frames(rate, 1.0 / rate);
        left[i++] = (camera->transform().position() - wanted).length() / start;
    }
    EXPECT_NEAR(left[0], std::exp(-5.0f), 1e-3f);
    EXPECT_NEAR(left[1], std::exp(-5.0f), 1e-3f);
}

TEST_F(CarCameraTest, ChangeCameraCyclesThroughChaseBonnetAndTop) {
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        // Noted before the message is sent, so the first entry is the starting mode and the fourth
        // shows the wrap to 0.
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
    // A single frame is enough: unlike the chase view, this one is not eased into place.
    frames(1);
    EXPECT_NEAR(camera->transform().position().y, 20, 0.01);
    EXPECT_LT(camera->transform().forward().y, -0.99f) << "top view looks straight down";
}

TEST_F(CarCameraTest, ASwitchedOffCarCameraLeavesTheCameraAlone) {
    camera->getComponent<CarCamera>()->setEnabled(false);
    Vec3 before = camera->transform().position();
    frames(30);
    EXPECT_EQ(camera->transform().position(), before);
    // The camera starts at height 30 and the chase view rests at 2.5, so it was still on its way
    // and did not stand still merely because it had arrived.
    EXPECT_GT(before.y, 20.0f) << "it had only begun to move in the first frame";
}

}  // namespace
}  // namespace curbside::test
