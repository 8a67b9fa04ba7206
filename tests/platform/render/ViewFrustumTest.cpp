// Culling: a mesh is dropped only when its sphere lies wholly outside the camera's view.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/MeshBounds.h"
#include "platform/render/ViewFrustum.h"

namespace curbside {
namespace {

TEST(ViewFrustumTest, KeepsWhatTheCameraMaySeeAndDropsTheRest) {
    // A camera at the origin looking along +z: 60 degrees high, 16:9, 0.3 m to 1000 m.
    Mat4 vp = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000) * Mat4::view({}, Quat{});
    ViewFrustum view(vp);
    struct Case {
        Vec3 centre;
        float radius;
        bool shows;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true},      // ahead
        {{0, 0, -10}, 1, false},    // behind
        {{0, 0, -0.5f}, 1, true},   // behind, but reaching past the near plane
        {{0, 0, 1100}, 50, false},  // beyond the far plane
        {{0, 0, 1020}, 50, true},   // reaching back over it
        {{40, 0, 10}, 1, false},    // far off to the right
        {{-40, 0, 10}, 1, false},   // and to the left
        {{0, 30, 10}, 1, false},    // above
        {{0, -30, 10}, 1, false},   // below
        {{10, 0, 10}, 2, true},     // off to the side but across the edge of the view
        {{0, 0, 10}, 0, true},      // a point is a sphere too
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.mayShow(c.centre, c.radius), c.shows)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
}

TEST(ViewFrustumTest, FollowsTheCameraItWasMadeFrom) {
    // Turned to look along +x, what was to its right is now ahead.
    Quat right = Quat::angleAxis(90, Vec3::up());
    ViewFrustum view(Mat4::perspective(60, 1, 0.3f, 1000) * Mat4::view({5, 0, 0}, right));
    EXPECT_TRUE(view.mayShow({25, 0, 0}, 1));
    EXPECT_FALSE(view.mayShow({5, 0, 20}, 1));
    EXPECT_FALSE(view.mayShow({-15, 0, 0}, 1));
}

TEST(MeshBoundsTest, HoldsTheMeshAndFollowsItsObjectsPlaceAndScale) {
    Mesh m;
    m.addQuad({0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0});
    MeshBounds b = MeshBounds::of(m);
    EXPECT_NEAR(b.centre.x, 2, 1e-5f);
    EXPECT_NEAR(b.centre.y, 1, 1e-5f);
    EXPECT_NEAR(b.radius, std::sqrt(5.0f), 1e-5f);

    // A building: a unit box moved to (100, 5, 0) and stretched 10 m tall.
    MeshBounds w = b.transformed(Mat4::trs({100, 5, 0}, Quat{}, {1, 10, 1}));
    EXPECT_NEAR(w.centre.x, 102, 1e-4f);
    EXPECT_NEAR(w.centre.y, 15, 1e-4f);
    EXPECT_NEAR(w.radius, 10 * std::sqrt(5.0f), 1e-4f);

    MeshBounds none = MeshBounds::of(Mesh{});
    EXPECT_EQ(none.radius, 0);
}

}  // namespace
}  // namespace curbside
