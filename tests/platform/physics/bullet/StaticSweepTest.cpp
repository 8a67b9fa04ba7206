#include <string>

#include "platform/core/PhysicsWorld.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

// The world's sweep of a ball against static solids, asked through the engine's PhysicsWorld
// as a camera asks it: a wall 1 m thick whose near face is 10 m along the way, and what is
// looked through.
class StaticSweepTest : public EngineFixture {
  protected:
    StaticSweepTest() {
        buildList({"Main"});
        engine().setPhysics(&world_);
    }
    ~StaticSweepTest() override { engine().setPhysics(nullptr); }
    /// A scene of one box of this component list at x = 10.5, after one physics step.
    void wall(const std::string& components) {
        scene("Main", R"({"objects": [{"name": "Wall", "position": [10.5, 0, 0],
          "components": [)" +
                          components + "]}]}");
        enter("Main");
        frames(1, Engine::kFixedStep);
    }
    float sweep(Vec3 from, Vec3 to, float radius) {
        return engine().physics()->sweepStatics(from, to, radius);
    }
    BulletPhysicsWorld world_;
};

constexpr const char* kSolid = R"({"type": "BoxCollider", "size": [1, 4, 4]})";

TEST_F(StaticSweepTest, ABallStopsAtAStaticSolidItsRadiusShortOfTheFace) {
    wall(kSolid);
    // 20 m from x = 0 through the wall: the ball's centre stops at 10 - radius.
    EXPECT_NEAR(sweep({0, 0, 0}, {20, 0, 0}, 0.5f), 9.5f / 20, 0.01f);
    EXPECT_NEAR(sweep({0, 0, 0}, {20, 0, 0}, 0.01f), 10.0f / 20, 0.01f);
    // Short of the wall, past its top, back from beyond it: nothing in the way.
    EXPECT_EQ(sweep({0, 0, 0}, {9, 0, 0}, 0.5f), 1.0f);
    EXPECT_EQ(sweep({0, 3, 0}, {20, 3, 0}, 0.5f), 1.0f);
    EXPECT_NEAR(sweep({20, 0, 0}, {0, 0, 0}, 0.5f), 8.5f / 20, 0.01f);
    EXPECT_EQ(sweep({5, 0, 0}, {5, 0, 0}, 0.5f), 1.0f) << "no way, nothing in it";
    EXPECT_EQ(sweep({10.5f, 0, 0}, {20, 0, 0}, 0.3f), 0.0f) << "from inside it: stuck at once";
}

// A solid only cameras meet (a tree's leaves): the sweep stops at it, and a body falls through it
// without a touch.
TEST_F(StaticSweepTest, ACameraOnlySolidStopsTheBallAndNothingElse) {
    scene("Main", R"({"objects": [
      {"name": "Leaves", "components": [{"type": "BoxCollider", "size": [4, 1, 4], "cameraOnly": true}]},
      {"name": "Box", "position": [0, 3, 0],
       "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]})");
    enter("Main");
    frames(60, Engine::kFixedStep);  // 1.2 s of free fall: 7 m
    GameObject* box = engine().find("Box");
    ASSERT_TRUE(box);
    EXPECT_LT(box->transform().position().y, -3.0f) << "fell through";
    EXPECT_EQ(world_.counts().touching, 0);
    // From 5 m above to 5 m below: the ball stops 0.1 m above the leaves' top at 0.5 m.
    EXPECT_NEAR(sweep({0, 5, 0}, {0, -5, 0}, 0.1f), 4.4f / 10, 0.01f);
}

struct LookedThrough {
    const char* name;
    const char* components;
};

class StaticSweepLooksThrough : public StaticSweepTest,
                                public ::testing::WithParamInterface<LookedThrough> {};

TEST_P(StaticSweepLooksThrough, WhatIsNotAStaticSolid) {
    wall(GetParam().components);
    EXPECT_EQ(sweep({0, 0, 0}, {20, 0, 0}, 0.3f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, StaticSweepLooksThrough,
    ::testing::Values(
        LookedThrough{"Trigger",
                      R"({"type": "BoxCollider", "size": [1, 4, 4], "isTrigger": true})"},
        LookedThrough{"Body", R"({"type": "Rigidbody", "isKinematic": true},
                                 {"type": "BoxCollider", "size": [1, 4, 4]})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace curbside::test
