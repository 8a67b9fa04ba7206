// The drawing matrices: what a point goes to under each kind, checked against the quaternion
// and vector maths the rest of the game uses.
#include <gtest/gtest.h>

#include "platform/base/Math.h"

namespace curbside {
namespace {

void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Mat4Test, MovesPointsAsEachKindSays) {
    Quat yaw = Quat::euler({0, 90, 0});
    Quat tilt = Quat::euler({30, -45, 10});
    struct Case {
        const char* what;
        Mat4 m;
        Vec3 in, out;
    };
    const Case cases[] = {
        {"identity", Mat4::identity(), {1, 2, 3}, {1, 2, 3}},
        {"translation", Mat4::translation({1, -2, 5}), {1, 1, 1}, {2, -1, 6}},
        {"scale", Mat4::scale({2, 3, 4}), {1, 1, -1}, {2, 3, -4}},
        // A quarter turn about up takes forward (+z) to right (+x) in the left-handed world.
        {"yaw", Mat4::rotation(yaw), {0, 0, 1}, {1, 0, 0}},
        {"any rotation", Mat4::rotation(tilt), {0.3f, -2, 7}, tilt * Vec3{0.3f, -2, 7}},
        {"trs scales, then turns, then moves",
         Mat4::trs({10, 0, 0}, yaw, {2, 2, 2}),
         {0, 0, 1},
         {12, 0, 0}},
        {"product applies the right factor first",
         Mat4::translation({0, 5, 0}) * Mat4::scale({3, 3, 3}),
         {1, 1, 1},
         {3, 8, 3}},
        // The camera looks along +z: a point ahead is at -z in eye space, right stays right.
        {"look-at", Mat4::lookAt({0, 0, -5}, {0, 0, 0}), {1, 2, 0}, {1, 2, -5}},
        {"view of a turned camera", Mat4::view({0, 0, 0}, yaw), {3, 0, 0}, {0, 0, -3}},
        {"rigid inverse undoes the pose",
         Mat4::trs({4, 5, 6}, tilt, Vec3::one()).inverseRigid(),
         tilt * Vec3{1, 2, 3} + Vec3{4, 5, 6},
         {1, 2, 3}},
    };
    for (const Case& c : cases)
        expectNear(c.m.transformPoint(c.in), c.out, c.what);
}

TEST(Mat4Test, PerspectivePutsTheNearAndFarPlanesAtTheEdgesOfTheDepthRange) {
    Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    EXPECT_NEAR(p.transformPoint({0, 0, -0.3f}).z, -1, 1e-4f);
    EXPECT_NEAR(p.transformPoint({0, 0, -1000}).z, 1, 1e-3f);
    // The top of the view at 60 degrees: a point at height tan(30) per metre ahead.
    float top = std::tan(30.0f * 3.14159265f / 180.0f) * 10;
    EXPECT_NEAR(p.transformPoint({0, top, -10}).y, 1, 1e-4f);
    EXPECT_NEAR(p.transformPoint({top * 16 / 9, 0, -10}).x, 1, 1e-4f);
}

TEST(Mat4Test, IsColumnMajorAsOpenGlReadsIt) {
    Mat4 t = Mat4::translation({7, 8, 9});
    EXPECT_EQ(t.m[12], 7);
    EXPECT_EQ(t.m[13], 8);
    EXPECT_EQ(t.m[14], 9);
}

}  // namespace
}  // namespace curbside
