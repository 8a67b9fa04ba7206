/*
 * Turns a hard collision into a kick for the camera following this car and a burst of sparks, kept
 * in a fixed ring where slot i fills copy i of the batch. start sizes the ring and finds the
 * road's depth below the car; onCollisionEnter sets off both effects, and update flies and expires
 * the sparks. draw recounts sparksInAir and update rests while that is zero, so burst has to end
 * with a draw for its sparks to move.
 */
#include "platform/vehicle/CrashEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshBatch.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {
constexpr float kGravity = 9.81f;
/// Sparks per m/s of impact speed, and at least and at most per hit.
constexpr float kSparksPerSpeed = 1.5f;
constexpr int kFewest = 8, kMost = 28;
/// A spark's thickness and how long it looks for its speed (metres per m/s: a streak).
constexpr float kThickness = 0.045f;
constexpr float kStreak = 0.035f;
/// Impact speed above hardHitSpeed at which the view starts at maxJolt.
constexpr float kFullJoltAbove = 14;
}  // namespace

void CrashEffects::start() {
    vehicle_ = Ref<VehicleController>(getComponent<VehicleController>());
    sparks_.assign(std::size_t(std::max(sparkCount, 0)), Spark{});
    const VehicleController* car = vehicle_.get();
    float radius = car ? car->wheelRadius : 0.34f;
    // First a guess from the suspension, -(0.3 + 0.34) = -0.64 without a controller; a child named
    // WheelFL gives a closer one from where it sits.
    roadBelow_ = -(car ? car->suspensionRestLength : 0.3f) - radius;
    if (const GameObject* wheel = gameObject().findChild("WheelFL"))
        roadBelow_ = wheel->transform().localPosition().y - radius;
    if (MeshBatch* b = sparks.get()) b->setCapacity(sparkCount);
}

void CrashEffects::onDisable() {
    putOut();
}

void CrashEffects::putOut() {
    for (Spark& s : sparks_)
        s.live = false;
    sparksInAir = 0;
    if (MeshBatch* b = sparks.get()) b->hideAll();
}

void CrashEffects::onCollisionEnter(const Collision& collision) {
    float impact = collision.relativeVelocity.length();
    if (impact < hardHitSpeed) return;
    ++hardHits;
    Vec3 away = collision.relativeVelocity * (1 / impact);
    joltView(away, impact);
    const VehicleController* car = vehicle_.get();
    // The hit is counted and the view jolted either way; sparks also need a controller with its
    // effects on.
    if (car && !car->effectsOff) burst(collision.point, away, impact);
}

void CrashEffects::joltView(Vec3 away, float impact) {
    GameObject* view = engine().findWithTag("MainCamera");
    CarCamera* camera = view ? view->getComponent<CarCamera>() : nullptr;
    // A hit on a car the camera does not follow leaves the view alone.
    if (!camera || !camera->isActiveAndEnabled() || camera->target.get() != &gameObject()) return;
    // With hardHitSpeed at 6, a hit at 6 m/s gives 0 raised to 0.3, 13 m/s gives 0.5, and 20 m/s
    // or more gives 1.
    float share = std::clamp((impact - hardHitSpeed) / kFullJoltAbove, 0.3f, 1.0f);
    // The view goes on a moment as the car is stopped: along the car's way into the hit, with
    // a little lift.
    Vec3 push = normalized(Vec3{-away.x, 0, -away.z}) + Vec3{0, 0.4f, 0};
    camera->jolt(push * (maxJolt * share));
}

void CrashEffects::burst(Vec3 at, Vec3 away, float impact) {
    if (sparks_.empty()) return;
    // The road under the car, where its tyres meet it; at most just under the hit.
    float ground = std::min(at.y - 0.1f, transform().transformPoint({0, roadBelow_, 0}).y);
    // 10 m/s throws 15 sparks; 20 m/s would throw 30 and is held to 28.
    int count = std::clamp(int(impact * kSparksPerSpeed), kFewest, kMost);
    for (int k = 0; k < count; ++k) {
        // Slots are taken in turn whether or not their spark still flies, so a new burst replaces
        // the oldest sparks when the ring is full.
        Spark& s = sparks_[std::size_t(next_)];
        next_ = (next_ + 1) % int(sparks_.size());
        Vec3 spread{random_.range(-1.0f, 1.0f), random_.range(0.2f, 1.2f),
                    random_.range(-1.0f, 1.0f)};
        // Hits below 12 m/s throw slower sparks: at 6 m/s the range halves to 1.25 to 3.5, and the
        // floor of 2 below lifts the slowest.
        float speed = random_.range(2.5f, 7.0f) * std::min(1.0f, impact / 12);
        s.at = at;
        s.velocity = normalized(away + spread) * std::max(speed, 2.0f);
        s.age = 0;
        s.life = random_.range(0.25f, 0.6f);
        s.ground = ground;
        s.live = true;
    }
    draw();
}

void CrashEffects::update() {
    if (sparksInAir == 0) return;
    const VehicleController* car = vehicle_.get();
    if (car && car->effectsOff) {
        putOut();
        return;
    }
    float dt = engine().deltaTime();
    for (Spark& s : sparks_) {
        if (!s.live) continue;
        s.age += dt;
        if (s.age >= s.life) {
            s.live = false;
            continue;
        }
        s.velocity.y -= kGravity * dt;
        s.at = s.at + s.velocity * dt;
        // A spark falling at 2 m/s is set back on the road and leaves it at 0.6 m/s upwards, with
        // half its sideways speed.
        if (s.at.y < s.ground) {  // off the road, losing most of it
            s.at.y = s.ground;
            s.velocity = {s.velocity.x * 0.5f, -s.velocity.y * 0.3f, s.velocity.z * 0.5f};
        }
    }
    draw();
}

void CrashEffects::draw() {
    sparksInAir = 0;
    MeshBatch* batch = sparks.get();
    // Without a batch n is 0, yet the loop still counts live sparks, so update goes on ageing
    // them.
    int n = batch ? std::min(batch->capacity(), int(sparks_.size())) : 0;
    for (std::size_t i = 0; i < sparks_.size(); ++i) {
        const Spark& s = sparks_[i];
        if (s.live) ++sparksInAir;
        if (int(i) >= n) continue;
        MeshBatch::Copy& c = batch->copy(int(i));
        c.shown = s.live;
        if (!s.live) continue;
        float speed = s.velocity.length();
        Vec3 along = speed > 1e-3f ? s.velocity * (1 / speed) : Vec3::up();
        // lookRotation needs a second direction that is not parallel to the first, so a nearly
        // vertical flight uses forward instead of up.
        Vec3 side = std::fabs(along.y) > 0.9f ? Vec3::forward() : Vec3::up();
        // 4 m/s gives a streak of 0.14 m; slow sparks stay cubes of kThickness.
        float length = std::clamp(speed * kStreak, kThickness, 0.3f);
        c.world =
            Mat4::trs(s.at, Quat::lookRotation(along, side), {kThickness, kThickness, length});
        // Cooling: white-yellow, then orange, then a dull red going out.
        float heat = 1 - s.age / s.life;
        // Live sparks have age below life, so heat stays above 0. Blue fades fastest: at heat 0.5
        // green is about 0.62 and blue 0.25, while the next line takes red to 0.65.
        c.tint = {1, std::pow(heat, 0.7f), std::pow(heat, 2.0f), 1};
        c.tint = {c.tint.r * (0.3f + 0.7f * heat), c.tint.g, c.tint.b, 1};
    }
}

void CrashEffects::bind(Registry& registry) {
    ClassBuilder<CrashEffects>(registry, "CrashEffects")
        .base<Component>()
        .field("sparks", &CrashEffects::sparks)
        .field("sparkCount", &CrashEffects::sparkCount)
        .field("hardHitSpeed", &CrashEffects::hardHitSpeed)
        .field("maxJolt", &CrashEffects::maxJolt)
        .field("hardHits", &CrashEffects::hardHits)
        .field("sparksInAir", &CrashEffects::sparksInAir);
}

}  // namespace curbside
