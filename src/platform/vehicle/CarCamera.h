#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// The driving camera on the main camera (tag "MainCamera"): follows the player's car in the
/// view its CameraManager chooses. Switched off (enabled false) it leaves the camera alone.
class CarCamera : public Component {
  public:
    static void bind(Registry& registry);

    Ref<GameObject> target;  ///< the car; the first object tagged "Player" when none is set
    float distance = 6;      ///< metres behind the car in the chase view
    float height = 2.5f;     ///< metres above the car in the chase view
    /// How fast the chase view catches up, per second: each second leaves e^-damping of the
    /// gap (5: under 1% after a second), at any frame rate.
    float damping = 5;

    void lateUpdate() override;
};

/// Chooses the view of the CarCamera on the same object: 0 chase, 1 bonnet, 2 top.
class CameraManager : public Component {
  public:
    static void bind(Registry& registry);

    static constexpr int kModes = 3;
    int mode = 0;  ///< the current camera mode, 0 for the first

    /// Moves to the next view, back to the chase view after the last.
    void ChangeCamera() { mode = (mode + 1) % kModes; }
};

}  // namespace curbside
