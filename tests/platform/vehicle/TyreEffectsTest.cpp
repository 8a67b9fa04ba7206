// What a player sees of sliding tyres and hard hits: marks on the road behind a sliding wheel
// and none behind a rolling one, smoke where it slides hard, a ring of marks that never grows,
// nothing at all with the effects switched off, and a hit that throws sparks and starts the
// view, which settles.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/render/MeshBatch.h"
#include "platform/vehicle/CameraJolt.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CrashEffects.h"
#include "platform/vehicle/SkidMarks.h"
#include "platform/vehicle/TyreEffects.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A drift car on a long road, its effects drawn through three batches, the chase view on it,
/// and a wall across the road 120 m ahead.
class TyreEffectsTest : public EngineFixture {
  protected:
    ~TyreEffectsTest() override { engine_.reset(); }  // before the world goes

    void load(const std::string& effects = "", const std::string& crashFields = "") {
        // A scene file of its own for each load: the content keeps what it has read.
        std::string name = "Road" + std::to_string(++loads_);
        if (loads_ == 1) buildList({"Road1", "Road2", "Road3", "Road4", "Road5", "Road6"});
        scene(name, R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -910],
           "components": [{"type": "CarCamera"}, {"type": "CameraManager"}]},
          {"name": "Road", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 2000]}]},
          {"name": "Wall", "position": [0, 1.5, -780], "components": [{"type": "BoxCollider", "size": [30, 3, 1]}]},
          {"name": "Car", "tag": "Player", "position": [0, 0.6, -900],
           "components": [{"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 0.8, 4.2]},
                          {"type": "VehicleController", "rearGrip": 2.0, "handbrakeGrip": 1.0},
                          {"type": "TyreEffects", "marks": "Car/Marks", "smoke": "Car/Smoke")" +
                        effects + R"(},
                          {"type": "CrashEffects", "sparks": "Car/Sparks")" +
                        crashFields + R"(}],
           "children": [{"name": "WheelFL", "position": [-0.82, -0.26, 1.35]},
                        {"name": "WheelFR", "position": [0.82, -0.26, 1.35]},
                        {"name": "WheelRL", "position": [-0.82, -0.26, -1.3]},
                        {"name": "WheelRR", "position": [0.82, -0.26, -1.3]},
                        {"name": "Marks", "components": [{"type": "MeshBatch", "mesh": "plane"}]},
                        {"name": "Smoke", "components": [{"type": "MeshBatch", "mesh": "quad", "faceCamera": true}]},
                        {"name": "Sparks", "components": [{"type": "MeshBatch", "mesh": "box"}]}]}]})");
        // A fresh engine and world for every drive, so that two drives can be compared.
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        enter(name);
        GameObject* o = engine().find("Car");
        car = o->getComponent<VehicleController>();
        tyres = o->getComponent<TyreEffects>();
        crash = o->getComponent<CrashEffects>();
        marks = o->findChild("Marks")->getComponent<MeshBatch>();
        smoke = o->findChild("Smoke")->getComponent<MeshBatch>();
        sparks = o->findChild("Sparks")->getComponent<MeshBatch>();
        view = engine().find("Main Camera")->getComponent<CarCamera>();
        frames(60);  // settle on the suspension
    }
    /// Up to speed on the straight, then the handbrake pulled with the wheel turned.
    void drift(int seconds = 2) {
        car->gasInput = 1;
        frames(60 * 3);
        car->handbrakeInput = 1;
        car->steerInput = 1;
        frames(60 * seconds);
    }
    std::vector<Mat4> shown(const MeshBatch& b) {
        std::vector<Mat4> out;
        for (const auto& c : b.copies())
            if (c.shown) out.push_back(c.world);
        return out;
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
    VehicleController* car = nullptr;
    TyreEffects* tyres = nullptr;
    CrashEffects* crash = nullptr;
    MeshBatch *marks = nullptr, *smoke = nullptr, *sparks = nullptr;
    CarCamera* view = nullptr;
    int loads_ = 0;
};

TEST_F(TyreEffectsTest, ASlidingWheelLaysMarksAndARollingOneDoesNot) {
    struct Case {
        const char* drive;
        std::function<void(VehicleController&)> controls;
        bool marks, smoke;
    };
    const Case cases[] = {
        {"steady gas on the straight", [](VehicleController& c) { c.gasInput = 0.5f; }, false,
         false},
        {"a gentle bend", [](VehicleController& c) { c.gasInput = 0.4f, c.steerInput = 0.2f; },
         false, false},
        {"handbrake turn",
         [](VehicleController& c) { c.handbrakeInput = 1, c.steerInput = 1, c.gasInput = 1; }, true,
         true},
        {"braking hard into a bend without ABS",
         [](VehicleController& c) {
             c.useABS = false, c.gasInput = 0, c.brakeInput = 1, c.steerInput = 0.6f;
         },
         true, true},
    };
    for (const Case& c : cases) {
        load();
        car->gasInput = 1;
        frames(60 * 2);  // about 50 km/h: drives a gentle start without a trace
        EXPECT_EQ(tyres->marksOnRoad, 0) << c.drive << ": pulling away";
        c.controls(*car);
        frames(60);
        EXPECT_EQ(tyres->marksOnRoad > 0, c.marks) << c.drive;
        EXPECT_EQ(marks->shownCount(), tyres->marksOnRoad) << c.drive;
        if (c.smoke) {
            EXPECT_GT(smoke->shownCount(), 0) << c.drive;
        }
        if (!c.marks) {
            EXPECT_EQ(smoke->shownCount(), 0) << c.drive;
        }
    }
}

// The marks lie where the rear wheels went: on the road (just above it), behind the car.
TEST_F(TyreEffectsTest, MarksLieOnTheRoadBehindTheCarAndTheSameDriftLeavesTheSameMarks) {
    load();
    drift();
    std::vector<Mat4> first = shown(*marks);
    ASSERT_FALSE(first.empty());
    Vec3 carAt = car->transform().position();
    for (const Mat4& m : first) {
        Vec3 at{m.m[12], m.m[13], m.m[14]};
        EXPECT_NEAR(at.y, SkidMarks::kLift, 0.01f);
        EXPECT_LT((at - carAt).length(), 60.0f);
    }
    std::vector<Mat4> puffs = shown(*smoke);
    ASSERT_FALSE(puffs.empty());

    load();
    drift();
    std::vector<Mat4> second = shown(*marks);
    ASSERT_EQ(second.size(), first.size()) << "a run replays with the same marks";
    for (std::size_t i = 0; i < first.size(); ++i)
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ(second[i].m[k], first[i].m[k]) << "mark " << i;
    std::vector<Mat4> puffsAgain = shown(*smoke);
    ASSERT_EQ(puffsAgain.size(), puffs.size());
    for (std::size_t i = 0; i < puffs.size(); ++i)
        ASSERT_EQ(puffsAgain[i].m[12], puffs[i].m[12]) << "and the same smoke";
}

TEST_F(TyreEffectsTest, TheRingOfMarksNeverGrowsAndFadesItsOldestFirst) {
    // Driven: a long drift round and round fills a small ring many times over.
    load(R"(, "markSegments": 24)");
    car->gasInput = 1;
    frames(60 * 3);
    car->handbrakeInput = 1;
    car->steerInput = 1;
    for (int s = 0; s < 8; ++s) {
        frames(60);
        EXPECT_LE(tyres->marksOnRoad, 24);
        EXPECT_EQ(marks->capacity(), 24);
    }
    EXPECT_EQ(tyres->marksOnRoad, 24) << "full, the oldest taken for the newest";

    // The ring itself: a wheel sliding in a straight line, one segment per metre.
    SkidMarks ring;
    ring.setCapacity(16);
    MeshBatch batch;
    batch.setCapacity(16);
    for (int step = 0; step <= 40 * 4; ++step)
        ring.slide(0, {0, 0, step * 0.25f}, Vec3::up(), 1);
    ring.drawInto(batch);
    EXPECT_EQ(ring.capacity(), 16);
    EXPECT_EQ(ring.live(), 16);
    // What is left is the last 16 m; the strip's newest metres are the darkest, its oldest
    // fade out before their place is taken.
    float oldestZ = 1e9f, newestZ = -1e9f;
    float oldestA = 1, newestA = 0;
    for (const MeshBatch::Copy& c : batch.copies()) {
        ASSERT_TRUE(c.shown);
        float z = c.world.m[14];
        EXPECT_GT(z, 40 - 17.0f);
        if (z < oldestZ) oldestZ = z, oldestA = c.tint.a;
        if (z > newestZ) newestZ = z, newestA = c.tint.a;
    }
    EXPECT_NEAR(newestA, SkidMarks::kDarkness, 1e-4f);
    EXPECT_LT(oldestA, newestA * 0.6f);
    // And marks go by themselves after their life.
    ring.age(ring.lifeSeconds + 0.1f);
    EXPECT_EQ(ring.live(), 0);
    ring.drawInto(batch);
    EXPECT_EQ(batch.shownCount(), 0);
}

TEST_F(TyreEffectsTest, WithTheEffectsOffTheTyresAndHitsDrawNothing) {
    load();
    drift(1);
    ASSERT_GT(marks->shownCount(), 0);
    ASSERT_GT(smoke->shownCount(), 0);
    car->effectsOff = true;
    frames(2);
    EXPECT_EQ(marks->shownCount(), 0) << "switched off, the marks go at once";
    EXPECT_EQ(smoke->shownCount(), 0);
    frames(60);  // still drifting
    EXPECT_EQ(marks->shownCount(), 0);
    EXPECT_EQ(smoke->shownCount(), 0);
    EXPECT_EQ(tyres->marksOnRoad, 0);
    // Into the wall: a hard hit, no sparks.
    car->handbrakeInput = 0;
    car->steerInput = 0;
    load();
    car->effectsOff = true;
    car->gasInput = 1;
    for (int f = 0; f < 60 * 8 && crash->hardHits == 0; ++f)
        frames(1);
    ASSERT_EQ(crash->hardHits, 1);
    EXPECT_EQ(sparks->shownCount(), 0);
    EXPECT_EQ(crash->sparksInAir, 0);
}

TEST_F(TyreEffectsTest, AHardHitThrowsSparksAndStartsTheViewWhichSettles) {
    struct Case {
        const char* crash;
        bool hard;
    };
    for (const Case& c : {Case{"", true}, Case{R"(, "hardHitSpeed": 100)", false}}) {
        load("", c.crash);
        car->gasInput = 1;
        int f = 0;
        while (car->damage == 0 && f++ < 60 * 8)
            frames(1);
        ASSERT_GT(car->damage, 8.0f) << "into the wall at speed";
        frames(1);
        EXPECT_EQ(crash->hardHits, c.hard ? 1 : 0) << c.crash;
        EXPECT_EQ(view->joltOffset().length() > 0.01f, c.hard) << c.crash;
        EXPECT_EQ(sparks->shownCount() > 0, c.hard) << c.crash;
        if (c.hard) {
            // At the wall's face, across the car's front.
            for (const auto& s : sparks->copies())
                if (s.shown) {
                    EXPECT_NEAR(s.world.m[14], -780.5f, 1.5f);
                }
        }
        car->gasInput = 0;
        frames(60);
        EXPECT_EQ(view->joltOffset(), Vec3{}) << "settled within a second";
        EXPECT_EQ(sparks->shownCount(), 0) << "and the sparks gone out";
    }
}

TEST(CameraJoltTest, SwingsTheSameAtAnyFrameRateAndStopsDead) {
    auto after = [](float seconds, int fps) {
        CameraJolt j;
        j.kick({0.2f, 0.1f, 0});
        for (int i = 0; i < int(seconds * float(fps) + 0.5f); ++i)
            j.advance(1.0f / float(fps));
        return j.offset();
    };
    for (float t : {0.1f, 0.2f, 0.3f})
        for (int fps : {60, 120})
            EXPECT_NEAR((after(t, 30) - after(t, fps)).length(), 0, 1e-4f) << t << " " << fps;
    EXPECT_GT(after(1.0f / 32, 120).length(), 0.15f) << "the first swing, a moment after";
    EXPECT_EQ(after(CameraJolt::kDuration, 60), Vec3{});
    // A weaker knock while a strong swing rings is lost in it.
    CameraJolt j;
    j.kick({0.3f, 0, 0});
    j.advance(0.05f);
    Vec3 before = j.offset();
    j.kick({0, 0.01f, 0});
    EXPECT_EQ(j.offset(), before);
}

}  // namespace
}  // namespace curbside::test
