// Physics benchmarks: one fixed step of BulletPhysicsWorld over a driving scene's worth of
// bodies: the player's car, 20 traffic cars and 200 static boxes (floor, buildings, kerbs).
//
// The scenes are built in code (no content files are read). Each benchmark lets the cars settle
// on the ground first, then times `world.step(engine, 0.02f)` alone: picking up changes,
// Bullet's step, writing poses back and delivering reactions. The figures live in
// docs/PHYSICS.md.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchTempDir.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"

namespace {

namespace fs = std::filesystem;
using namespace curbside;

constexpr float kStep = Engine::kFixedStep;
constexpr int kTraffic = 20;
constexpr int kStatics = 200;  // the floor and 199 blocks

using bench::TempDir;

/// An engine with a town built into it: a floor, a grid of blocks along streets, and cars.
class Town {
  public:
    explicit Town(bool kinematicTraffic, int checkpoints = 0, bool raycastPlayer = false) {
        log_.setEcho(false);
        content_ = std::make_unique<Content>(dir_.dir(), log_);
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine_->setPhysics(&world_);

        box(engine_->createObject("Floor"), {0, -0.5f, 0}, {600, 1, 600});
        // 199 blocks in a grid with 12 m streets between them, kerb stones among them.
        for (int i = 0; i < kStatics - 1; ++i) {
            int gx = i % 20, gz = i / 20;
            Vec3 at{-190 + gx * 20.0f, 1.5f, -100 + gz * 20.0f};
            Vec3 size = (i % 3 == 0) ? Vec3{8, 3, 8} : Vec3{4, 0.3f, 1};
            if (i % 3 != 0) at.y = 0.15f;
            box(engine_->createObject("Block" + std::to_string(i)), at, size);
        }
        // Checkpoints of parking slots, on the street the player drives along.
        for (int i = 0; i < checkpoints; ++i) {
            GameObject& o = engine_->createObject("Checkpoint" + std::to_string(i));
            box(o, {-180 + i * 18.0f, 0.5f, -90}, {2.5f, 1, 5}).isTrigger = true;
        }
        // The player's car and the traffic: one per street, 10 m apart.
        player_ = &car("Player", {-185, 0.75f, -90}, false);
        // Standing with the engine running: the four wheel rays and the friction solve every step.
        if (raycastPlayer) player_->addComponent<VehicleController>();
        for (int i = 0; i < kTraffic; ++i)
            traffic_.push_back(&car("Traffic" + std::to_string(i),
                                    {-185 + i * 10.0f, 0.75f, -70.0f + (i % 5) * 20.0f},
                                    kinematicTraffic));
        for (int i = 0; i < 100; ++i) {
            if (raycastPlayer)
                tick();
            else
                step();  // settle on the ground
        }
    }
    /// A whole frame of exactly one fixed step: the vehicle's fixedUpdate, then physics.
    void tick() { engine_->tick(kStep); }
    ~Town() { engine_->setPhysics(nullptr); }

    void step() { world_.step(*engine_, kStep); }

    /// Moves the kinematic traffic along its streets (what a traffic script would do).
    void driveTraffic() {
        for (GameObject* t : traffic_) {
            Vec3 p = t->transform().position();
            p.x += 8 * kStep;
            if (p.x > 190) p.x = -190;
            t->transform().setPosition(p);
        }
    }

    /// Keeps the player's car driving down its street, back to the start at the far end.
    void drivePlayer() {
        Rigidbody& rb = *player_->getComponent<Rigidbody>();
        rb.velocity = {6, rb.velocity.y, 0};
        Vec3 p = player_->transform().position();
        if (p.x > 180) player_->transform().setPosition({-185, p.y, p.z});
    }

    BulletPhysicsWorld& world() { return world_; }

  private:
    static BoxCollider& box(GameObject& o, Vec3 at, Vec3 size) {
        o.transform().setPosition(at);
        BoxCollider& c = o.addComponent<BoxCollider>();
        c.size = size;
        return c;
    }

    /// A car: a chassis box with a cabin as a child part, kept awake like a driven chassis.
    GameObject& car(const std::string& name, Vec3 at, bool kinematic) {
        GameObject& o = engine_->createObject(name);
        box(o, at, {1.8f, 0.8f, 4.2f});
        GameObject& cabin = engine_->createObject(name + "/Cabin", &o);
        cabin.transform().setLocalPosition({0, 0.7f, -0.3f});
        cabin.addComponent<BoxCollider>().size = {1.6f, 0.6f, 2.2f};
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.mass = 1200;
        rb.isKinematic = kinematic;
        if (btRigidBody* body = world_.bodyOf(rb)) body->setActivationState(DISABLE_DEACTIVATION);
        return o;
    }

    TempDir dir_;
    Log log_;
    Registry registry_;
    std::unique_ptr<Content> content_;
    BulletPhysicsWorld world_;  // outlives the engine
    std::unique_ptr<Engine> engine_;
    GameObject* player_ = nullptr;
    std::vector<GameObject*> traffic_;
};

/// 21 dynamic cars (player and traffic all simulated) standing awake on the ground among 200
/// static boxes.
void BM_PhysicsStep_21DynamicCars(benchmark::State& state) {
    Town town(false);
    for (auto _ : state)
        town.step();
    auto n = town.world().counts();
    state.counters["bodies"] = n.bodies;
    state.counters["statics"] = n.statics;
    state.counters["contacts"] = n.touching;
}
BENCHMARK(BM_PhysicsStep_21DynamicCars)->Unit(benchmark::kMicrosecond);

/// The same town with Bullet stepped directly: what the world adds on top is the difference.
void BM_BulletOnly_21DynamicCars(benchmark::State& state) {
    Town town(false);
    btDiscreteDynamicsWorld& bullet = town.world().dynamicsWorld();
    for (auto _ : state)
        bullet.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_BulletOnly_21DynamicCars)->Unit(benchmark::kMicrosecond);

/// The player's dynamic car driving, 20 kinematic traffic cars moved along their streets each
/// step (included in the time: 21 transform writes), 200 static boxes and 20 parking-slot
/// triggers it drives through.
void BM_PhysicsStep_KinematicTraffic(benchmark::State& state) {
    Town town(true, 20);
    for (auto _ : state) {
        town.drivePlayer();
        town.driveTraffic();
        town.step();
    }
    auto n = town.world().counts();
    state.counters["bodies"] = n.bodies;
    state.counters["triggers"] = n.triggers;
    state.counters["overlaps"] = n.overlaps;
}
BENCHMARK(BM_PhysicsStep_KinematicTraffic)->Unit(benchmark::kMicrosecond);

}  // namespace

/// What a driving scene steps: the player's raycast car driving under its controller, 20
/// kinematic traffic cars moved each step, 200 static boxes and 20 parking-slot triggers. One
/// iteration is a frame of exactly one fixed step (the controller's fixedUpdate and physics).
void BM_PhysicsStep_RaycastPlayerAndTraffic(benchmark::State& state) {
    Town town(true, 20, true);
    for (auto _ : state) {
        town.driveTraffic();
        town.tick();
    }
    auto n = town.world().counts();
    state.counters["bodies"] = n.bodies;
    state.counters["statics"] = n.statics;
}
BENCHMARK(BM_PhysicsStep_RaycastPlayerAndTraffic)->Unit(benchmark::kMicrosecond);
