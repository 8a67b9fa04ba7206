/*
 * Turns wheel skid into road marks and smoke, one physics step at a time. start() sizes the two
 * pools and their batches and looks up the wheel children. Each fixedUpdate() ages what is already
 * there, then takes each wheel through three gates: the skid must have stayed low, road() must
 * find ground beneath, and only then is a mark queued and perhaps smoke emitted. Drawing and the
 * read-outs come last, so they show the step's final state.
 */
#include "platform/vehicle/TyreEffects.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/core/Registry.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/render/MeshBatch.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {
/// The skid at which a mark is at its darkest and smoke at its thickest.
constexpr float kFullSlide = 0.2f;
/// The radius of the ball that finds the road under a wheel, metres.
constexpr float kProbe = 0.05f;

// Maps a skid to a strength from 0 at `limit` to 1 at kFullSlide or lower. With a limit of 0.8, a
// skid of 0.5 gives 0.3 / 0.6 = 0.5. The floor of 0.05 keeps the division valid when the limit is
// set near or below kFullSlide.
float below(float skid, float limit) {
    return std::clamp((limit - skid) / std::max(limit - kFullSlide, 0.05f), 0.0f, 1.0f);
}
}  // namespace

void TyreEffects::start() {
    vehicle_ = Ref<VehicleController>(getComponent<VehicleController>());
    marks_.setCapacity(markSegments);
    marks_.lifeSeconds = markSeconds;
    // The fade can't outlast the mark: with markSeconds at 5 it takes all 5 seconds.
    marks_.fadeSeconds = std::min(8.0f, markSeconds);
    if (const VehicleController* car = vehicle_.get()) marks_.width = car->wheelWidth * 0.9f;
    smoke_.setCapacity(smokePuffs);
    // Batch and pool sizes must match, as TyreSmoke draws only as many puffs as the smaller of the
    // two holds.
    if (MeshBatch* b = marks.get()) b->setCapacity(markSegments);
    if (MeshBatch* b = smoke.get()) b->setCapacity(smokePuffs);
    // The order matters: the same index picks the child, the physics wheel, the mark strip and the
    // per-wheel counters.
    const char* names[SkidMarks::kWheels] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < SkidMarks::kWheels; ++i)
        wheels_[std::size_t(i)] = Ref<GameObject>(gameObject().findChild(names[i]));
}

bool TyreEffects::road(Vec3 wheelCentre, Vec3& at) {
    PhysicsWorld* physics = engine().physics();
    const VehicleController* car = vehicle_.get();
    if (!physics || !car) return false;
    // A small ball dropped from inside the wheel: the tyre's own height is no guide while
    // the suspension is pressed to its stop in a hard slide.
    const Transform& t = transform();
    const Vec3 up = t.up();
    // The sweep runs from half a radius above the wheel's centre to two radii below it. For a 0.3
    // m wheel that is 0.15 m above to 0.6 m below.
    Vec3 from = t.transformPoint(wheelCentre) + up * (car->wheelRadius * 0.5f);
    Vec3 to = from - up * (car->wheelRadius * 2.5f);
    float clear = physics->sweepStatics(from, to, kProbe);
    if (clear >= 1) return false;  // no road under it
    // `clear` is the fraction of the path travelled before the hit, which places the ball's
    // centre; going down by its radius gives the road surface.
    at = from + (to - from) * clear - up * kProbe;
    return true;
}

// Hides the batches as well as emptying the pools, because the effects-off path returns before
// anything is redrawn.
void TyreEffects::clearAll() {
    marks_.clear();
    smoke_.clear();
    pending_.fill(Pending{});
    smokeDue_.fill(0);
    lowSteps_.fill(0);
    if (MeshBatch* b = marks.get()) b->hideAll();
    if (MeshBatch* b = smoke.get()) b->hideAll();
    drawnSmoke_ = false;
    marksOnRoad = puffsInAir = 0;
}

void TyreEffects::onDisable() {
    clearAll();
}

void TyreEffects::fixedUpdate() {
    VehicleController* car = vehicle_.get();
    if (!car || car->effectsOff) {
        if (marks_.live() > 0 || smoke_.live() > 0 || drawnSmoke_) clearAll();
        // Needed even when nothing is live: a queued slide would otherwise be laid at its old spot
        // once effects return.
        pending_.fill(Pending{});
        return;
    }
    const float dt = Engine::kFixedStep;
    marks_.age(dt);
    smoke_.step(dt);
    const RaycastVehicle* vehicle = car->raycastVehicle();
    if (vehicle && vehicle->attached()) {
        const Transform& t = transform();
        const Vec3 up = t.up();
        const Vec3 velocity = vehicle->velocity();
        for (int i = 0; i < SkidMarks::kWheels; ++i) {
            // Last step's slide is laid before this entry is overwritten below; a wheel that
            // wasn't sliding ends its strip instead.
            Pending& was = pending_[std::size_t(i)];
            if (was.sliding)
                marks_.slide(i, was.at, was.up, was.strength);
            else
                marks_.lift(i);
            const GameObject* wheel = wheels_[std::size_t(i)].get();
            if (!wheel || i >= vehicle->wheelCount()) {
                was = Pending{};
                continue;
            }
            // A wheel slides once its skid has stayed low for a few steps: an unloaded wheel
            // over a bump reads no grip for a step without sliding anywhere.
            float skid = vehicle->wheel(i).skid;
            int& low = lowSteps_[std::size_t(i)];
            // Capped at kSteadySteps so it can't grow without end; a single step of grip starts
            // the count again.
            low = skid < markSkid ? std::min(low + 1, kSteadySteps) : 0;
            float& due = smokeDue_[std::size_t(i)];
            Vec3 at;
            if (low < kSteadySteps || !road(wheel->transform().localPosition(), at)) {
                was = Pending{};
                due = 0;
                continue;
            }
            was = {true, at, up, below(skid, markSkid)};
            if (skid >= smokeSkid) {
                due = 0;
                continue;
            }
            float thick = below(skid, smokeSkid);
            // `due` carries fractions of a puff between steps. At skid 0.3 with the default
            // settings, thick is 0.5, so 8 puffs leave per second.
            for (due += smokeRate * thick * dt; due >= 1; due -= 1)
                smoke_.emit(at, velocity, thick, random_);
        }
    }
    if (MeshBatch* b = marks.get()) marks_.drawInto(*b);
    // Drawn once more after the last puff dies, so that its copy gets hidden; after that the batch
    // is left alone until new smoke appears.
    if (MeshBatch* b = smoke.get(); b && (smoke_.live() > 0 || drawnSmoke_)) {
        smoke_.drawInto(*b);
        drawnSmoke_ = smoke_.live() > 0;
    }
    marksOnRoad = marks_.live();
    puffsInAir = smoke_.live();
}

void TyreEffects::bind(Registry& registry) {
    ClassBuilder<TyreEffects>(registry, "TyreEffects")
        .base<Component>()
        .field("marks", &TyreEffects::marks)
        .field("smoke", &TyreEffects::smoke)
        .field("markSegments", &TyreEffects::markSegments)
        .field("smokePuffs", &TyreEffects::smokePuffs)
        .field("markSkid", &TyreEffects::markSkid)
        .field("smokeSkid", &TyreEffects::smokeSkid)
        .field("smokeRate", &TyreEffects::smokeRate)
        .field("markSeconds", &TyreEffects::markSeconds)
        .field("marksOnRoad", &TyreEffects::marksOnRoad)
        .field("puffsInAir", &TyreEffects::puffsInAir);
}

}  // namespace curbside
