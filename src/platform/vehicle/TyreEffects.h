#pragma once

#include <array>

#include "platform/base/Random.h"
#include "platform/core/Component.h"
#include "platform/vehicle/SkidMarks.h"
#include "platform/vehicle/TyreSmoke.h"

namespace curbside {

class MeshBatch;
class VehicleController;

/// What a drivable car's tyres leave when they slide (a handbrake drift, a burnout, hard
/// braking that locks the wheels): dark strips on the road behind each sliding wheel, and soft
/// grey smoke where one slides hard. It reads the slide from the wheels of the car's
/// VehicleController (each wheel's skid: 1 while it grips) at every physics step, and draws
/// through two MeshBatches: `marks` (kind "plane") and `smoke` (kind "quad", turned to the
/// camera). The wheels meet the road under the car's children "WheelFL", "WheelFR", "WheelRL"
/// and "WheelRR"; a wheel without its child leaves nothing.
///
/// The settings' effects switch (the controller's `effectsOff`) takes every mark and puff away
/// at once and lays none while it is set. Its puffs' sizes and drift come from a random
/// stream of its own (the engine's generator, seeded alike for every car), so the same run
/// smokes alike and the game's own draws are not moved by a slide.
class TyreEffects : public Component {
  public:
    static void bind(Registry& registry);

    Ref<MeshBatch> marks;
    Ref<MeshBatch> smoke;
    int markSegments = 256;  ///< the ring of segments on the road, shared by the four wheels
    int smokePuffs = 32;
    /// A wheel whose skid falls below this leaves a mark, darker the further below.
    float markSkid = 0.8f;
    /// Below this it smokes, thicker and more often the further below.
    float smokeSkid = 0.4f;
    /// Puffs per second from one wheel at its hardest slide.
    float smokeRate = 16;
    /// Seconds a mark stays on the road (fading over the last eight).
    float markSeconds = 30;

    // Read-outs, every physics step.
    int marksOnRoad = 0;  ///< segments of skid marks on the road
    int puffsInAir = 0;

    void start() override;
    void fixedUpdate() override;
    void onDisable() override;

  private:
    /// Where a wheel slid in the step before: its mark is laid one step late, so that it
    /// never reaches ahead of the tyre drawn between two steps.
    struct Pending {
        bool sliding = false;
        Vec3 at, up;
        float strength = 0;
    };
    void clearAll();
    /// Where the road is under the wheel whose centre is at `wheelCentre` in the car's space
    /// (a static solid found below it); false when there is none within reach.
    bool road(Vec3 wheelCentre, Vec3& at);

    /// Physics steps a wheel's skid stays low before it counts as sliding.
    static constexpr int kSteadySteps = 3;

    Ref<VehicleController> vehicle_;
    std::array<Ref<GameObject>, SkidMarks::kWheels> wheels_;
    std::array<Pending, SkidMarks::kWheels> pending_{};
    std::array<float, SkidMarks::kWheels> smokeDue_{};
    std::array<int, SkidMarks::kWheels> lowSteps_{};  ///< steps each skid has stayed low
    SkidMarks marks_;
    TyreSmoke smoke_;
    Random random_{0x5eedu};
    bool drawnSmoke_ = false;  ///< the smoke batch shows puffs
};

}  // namespace curbside
