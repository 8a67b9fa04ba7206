// The sun's shadow map placed over the view near the camera: holding every caster whose shadow
// can land in view, and steady, so that shadows do not crawl as the camera moves.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ShadowFit.h"

namespace curbside {
namespace {

const Vec3 kSun = normalized({-0.35f, 0.8f, -0.5f});
constexpr int kMap = 2048;

// A camera 2.5 m up, behind a car and looking north (+z), a little down.
ShadowFit::View chaseView(Vec3 eye) {
    return {eye, Quat::euler({10, 0, 0}), 60, 16.0f / 9.0f, 0.3f};
}

// Where a world point falls on the map, in texels.
Vec3 texelOf(const ShadowFit& fit, Vec3 p) {
    Vec3 m = fit.worldToMap().transformPoint(p);
    return {m.x * kMap, m.y * kMap, m.z};
}

TEST(ShadowFitTest, CastersStayOnTheSameTexelsAsTheCameraMoves) {
    ShadowFit fit(kSun, kMap);
    const Vec3 house{6, 5, 30}, tower{-20, 15, 60};
    Vec3 houseAt, towerAt;
    float texel = 0;
    int sizeSteps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Driving north and drifting sideways, a third of a metre a frame, the car ahead.
        Vec3 eye{0.07f * float(frame), 2.5f, 0.31f * float(frame)};
        fit.begin(chaseView(eye), 70, 0, 30);
        ASSERT_TRUE(fit.mayShadow(house, 6));
        ASSERT_TRUE(fit.mayShadow(tower, 16));
        ASSERT_TRUE(fit.mayShadow(eye + Vec3{0, -1.9f, 6}, 2.4f));
        // A street of houses both sides, longer and wider than the shadows reach: the map's
        // edges follow the view, not the casters.
        for (float z = -100; z <= 300; z += 15)
            for (float x : {-60.0f, -14.0f, 14.0f, 60.0f})
                fit.mayShadow({x, 6, z}, 7);
        ASSERT_TRUE(fit.end());
        Vec3 h = texelOf(fit, house), t = texelOf(fit, tower);
        if (frame > 0 && fit.texelX() == texel) {
            // The map moved by whole texels: the houses' shadows keep their places on the
            // texels to a thousandth of one.
            for (float d : {h.x - houseAt.x, h.y - houseAt.y, t.x - towerAt.x, t.y - towerAt.y})
                EXPECT_NEAR(d, std::round(d), 2e-3f) << "frame " << frame;
        } else if (frame > 0) {
            ++sizeSteps;
        }
        texel = fit.texelX();
        houseAt = h;
        towerAt = t;
    }
    EXPECT_LE(sizeSteps, 2) << "the size holds while the view needs about the same";
}

TEST(ShadowFitTest, TheMapHoldsEveryCasterThatShadowsTheViewAndNoOther) {
    ShadowFit fit(kSun, kMap);
    fit.begin(chaseView({0, 2.5f, 0}), 70, 0, 20);
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool shadows;
    };
    const Case cases[] = {
        {"the car ahead", {0, 0.6f, 6}, 2.4f, true},
        {"a house beside the road", {-15, 8, 40}, 9, true},
        // South-west of the camera: the sun (south-west, behind) throws its shadow north-east,
        // onto the road ahead.
        {"a tower behind the camera", {-8, 20, -12}, 21, true},
        {"a house far off to the east", {250, 8, 20}, 9, false},
        {"a crate far ahead, past the shadows' reach", {0, 0.5f, 300}, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fit.mayShadow(c.centre, c.radius), c.shadows) << c.what;
    ASSERT_TRUE(fit.end());
    // The ones that shadow the view are inside the part of the map drawn.
    float used = float(fit.texels()) / kMap;
    for (const Case& c : cases) {
        if (!c.shadows) continue;
        Vec3 m = fit.worldToMap().transformPoint(c.centre);
        EXPECT_GE(m.x, 0) << c.what;
        EXPECT_LE(m.x, used) << c.what;
        EXPECT_GE(m.y, 0) << c.what;
        EXPECT_LE(m.y, used) << c.what;
        EXPECT_GE(m.z, 0) << c.what;
        EXPECT_LE(m.z, 1) << c.what;
    }
}

TEST(ShadowFitTest, TheShowroomCarAloneGetsASmallSharpMap) {
    ShadowFit fit(kSun, kMap);
    // The menu's camera a few metres from the car, the floor and the car the only meshes.
    ShadowFit::View view{{0, 1.6f, -6.5f}, Quat::euler({8, 0, 0}), 60, 16.0f / 9.0f, 0.3f};
    fit.begin(view, 70, 0, 1.3f);
    ASSERT_TRUE(fit.mayShadow({0, 0.6f, 0}, 2.4f));
    ASSERT_TRUE(fit.end());
    EXPECT_LE(fit.width(), 16) << "fitted to the car's shadow, not the floor to the horizon";
    EXPECT_LE(fit.texelX(), ShadowFit::kFinestTexel * 1.01f);
    EXPECT_LT(fit.texels(), kMap / 2) << "only what that detail needs is drawn";

    // Nothing to cast: no map at all.
    fit.begin(view, 70, 0, 1.3f);
    EXPECT_FALSE(fit.end());
}

}  // namespace
}  // namespace curbside
