// A moving body's parts are drawn where the body is drawn between physics steps, each in its
// place relative to the body.
#include <gtest/gtest.h>

#include "platform/render/DrawnPose.h"

namespace curbside {
namespace {

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(DrawnPoseFollowTest, TheBodyIsDrawnAtItsDrawnPoseAndKeepsItsScale) {
    Vec3 bodyAt{10, 0, 0};
    Quat bodyTurn = Quat::angleAxis(30, Vec3::up());
    Mat4 bodyWorld = Mat4::trs(bodyAt, bodyTurn, {2, 2, 2});
    Vec3 drawnAt{9, 0, 0};
    Quat drawnTurn = Quat::angleAxis(20, Vec3::up());
    Mat4 drawn = DrawnPose::follow(bodyWorld, bodyAt, bodyTurn, drawnAt, drawnTurn);
    Mat4 want = Mat4::trs(drawnAt, drawnTurn, {2, 2, 2});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(drawn.m[i], want.m[i], 1e-4f) << i;
}

TEST(DrawnPoseFollowTest, APartOfTheBodyKeepsItsPlaceOnTheBody) {
    // A car at (0, 0, 0) facing +z, drawn half a metre back and turned 90 degrees: its front
    // wheel 1.3 m ahead and 0.8 m right goes with it.
    Vec3 bodyAt{};
    Quat bodyTurn{};
    Mat4 wheelWorld = Mat4::trs({0.8f, 0, 1.3f}, Quat{}, Vec3::one());
    Quat drawnTurn = Quat::angleAxis(90, Vec3::up());
    Mat4 drawn = DrawnPose::follow(wheelWorld, bodyAt, bodyTurn, {0, 0, -0.5f}, drawnTurn);
    expectNear(drawn.transformPoint({}), Vec3{0, 0, -0.5f} + drawnTurn * Vec3{0.8f, 0, 1.3f});
    // Not drawn elsewhere when the body is drawn where it is.
    Mat4 still = DrawnPose::follow(wheelWorld, bodyAt, bodyTurn, bodyAt, bodyTurn);
    expectNear(still.transformPoint({}), {0.8f, 0, 1.3f});
}

}  // namespace
}  // namespace curbside
