// The mesh kinds content names: each has triangles, faces outwards (the backend culls back
// faces and lights by the normal) and has the size the templates place it by.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/BuiltInMeshes.h"

namespace curbside {
namespace {

struct Bounds {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Bounds boundsOf(const Mesh& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.lo = {std::min(b.lo.x, v.position.x), std::min(b.lo.y, v.position.y),
                std::min(b.lo.z, v.position.z)};
        b.hi = {std::max(b.hi.x, v.position.x), std::max(b.hi.y, v.position.y),
                std::max(b.hi.z, v.position.z)};
    }
    return b;
}

TEST(BuiltInMeshesTest, EveryKindHasTheSizeTheTemplatesPlaceItBy) {
    struct Case {
        const char* kind;
        Vec3 lo, hi;
    };
    const Case cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {"car", {-0.95f, -0.35f, -2.2f}, {0.95f, 0.35f, 2.2f}},
        {"wheel", {-0.34f, -0.34f, -0.13f}, {0.34f, 0.34f, 0.13f}},
        {"arrow", {-0.5f, -0.05f, -0.5f}, {0.5f, 0.05f, 0.5f}},
        {"no such kind", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        Mesh m = BuiltInMeshes::make(c.kind);
        ASSERT_FALSE(m.indices.empty()) << c.kind;
        EXPECT_EQ(m.indices.size() % 3, 0u) << c.kind;
        for (auto i : m.indices)
            ASSERT_LT(i, m.vertices.size()) << c.kind;
        Bounds b = boundsOf(m);
        for (auto [got, want] : {std::pair{b.lo, c.lo}, std::pair{b.hi, c.hi}}) {
            EXPECT_NEAR(got.x, want.x, 1e-4f) << c.kind;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << c.kind;
            EXPECT_NEAR(got.z, want.z, 1e-4f) << c.kind;
        }
    }
    EXPECT_TRUE(BuiltInMeshes::known("car"));
    EXPECT_FALSE(BuiltInMeshes::known("no such kind"));
}

TEST(BuiltInMeshesTest, FacesOfTheSolidKindsPointAwayFromTheirCentre) {
    // Box, car and wheel are convex: every triangle's winding normal leads away from the
    // middle of the shape.
    for (const char* kind : {"box", "car", "wheel"}) {
        Mesh m = BuiltInMeshes::make(kind);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                 c = m.vertices[m.indices[t + 2]].position;
            Vec3 winding = cross(b - a, c - a);
            Vec3 middle = (a + b + c) * (1.0f / 3);
            EXPECT_GT(dot(winding, middle), 0) << kind << " triangle " << t / 3;
            EXPECT_GT(dot(winding, m.vertices[m.indices[t]].normal), 0) << kind;
        }
    }
}

TEST(BuiltInMeshesTest, ThePlaneFacesUpAndTheQuadFacesBackWithItsPictureUpright) {
    Mesh plane = BuiltInMeshes::make("plane");
    for (const auto& v : plane.vertices)
        EXPECT_EQ(v.normal, Vec3::up());
    // The quad is seen from -z: the picture's top row (v = 0) at the top, its left column
    // (u = 0) on the left, which from -z is -x.
    Mesh quad = BuiltInMeshes::make("quad");
    for (const auto& v : quad.vertices) {
        EXPECT_EQ(v.normal, -Vec3::forward());
        EXPECT_EQ(v.u, v.position.x < 0 ? 0.0f : 1.0f);
        EXPECT_EQ(v.v, v.position.y > 0 ? 0.0f : 1.0f);
    }
}

}  // namespace
}  // namespace curbside
