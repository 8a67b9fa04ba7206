#pragma once

#include <vector>

#include "platform/base/Random.h"
#include "platform/core/Component.h"

namespace curbside {

class MeshBatch;
class VehicleController;

/// What a hard hit shows on a drivable car: a burst of small bright sparks from where the car
/// touched what it hit, and a short start of the view that follows it (the main camera's
/// CarCamera, CarCamera::jolt). A hit counts as hard from `hardHitSpeed` of impact speed (the
/// two sides' speed towards each other); harder hits throw more sparks and shake the view more.
///
/// Sparks fly, fall, bounce off the road and cool from yellow to red to nothing within half a
/// second, drawn through the MeshBatch `sparks` (kind "box", stretched along the flight, glowing
/// material). The settings' effects switch (the controller's `effectsOff`) puts them out and
/// throws none; the view's start is not an effect and stays. Their paths come from a random
/// stream of their own (the engine's generator, seeded alike for every car).
class CrashEffects : public Component {
  public:
    static void bind(Registry& registry);

    Ref<MeshBatch> sparks;
    int sparkCount = 48;     ///< sparks in the air at most
    float hardHitSpeed = 6;  ///< m/s of impact speed from which a hit is hard
    float maxJolt = 0.25f;   ///< metres the view starts at the hardest hit
    int hardHits = 0;        ///< read-out: hard hits since the car was made
    int sparksInAir = 0;     ///< read-out

    void start() override;
    void update() override;
    void onDisable() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    struct Spark {
        Vec3 at, velocity;
        float age = 0, life = 0;
        float ground = 0;  ///< the road's height under the hit
        bool live = false;
    };
    /// Sparks from `at`, thrown back from the hit (`away`: the other side's velocity relative
    /// to the car) as many as `impact` m/s makes.
    void burst(Vec3 at, Vec3 away, float impact);
    void joltView(Vec3 away, float impact);
    void draw();
    void putOut();

    Ref<VehicleController> vehicle_;
    std::vector<Spark> sparks_;
    int next_ = 0;
    float roadBelow_ = 0;  ///< metres from the car's origin down to the road, in its space
    Random random_{0x5ba4c5u};
};

}  // namespace curbside
