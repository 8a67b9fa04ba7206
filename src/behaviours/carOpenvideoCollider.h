#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace curbside {

/// The trial car's pick-up, added to the trial car of Free and Drift when the scene is set up.
/// The player's car touching it (entering its trigger volume in Free, bumping into it in
/// Drift) opens the driving scene's trial-car offer; a video watched to the end adds the car
/// to the saved "UnlockedCars", so the garage owns it from the next menu set-up on. After each
/// accepted touch the offer rests for 5 seconds of game time.
class carOpenvideoCollider : public Component {
  public:
    static void bind(Registry& registry);

    static inline Ref<carOpenvideoCollider> instance;  ///< the trial car of the current scene
    bool canExecute = true;                            ///< false for 5 s after an accepted touch
    std::vector<int> noLockOpenvideoCarArr;            ///< working copy of "UnlockedCars"

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;

    /// The offer was watched to the end: the trial car joins the unlocked cars.
    void noLockOpenvideoCar();
    void ResetExecution();

  private:
    void accept();
    void LoadUnlockedCars();
    void SaveUnlockedCars();
};

}  // namespace curbside
