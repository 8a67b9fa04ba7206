#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// A plain chase view: follows `target` from behind and above, turning with its heading and
/// rising with its height, each smoothed, and always looks at it.
class CameraFollow : public Component {
  public:
    static void bind(Registry& registry);

    Ref<GameObject> target;
    float distance = 10;        ///< behind the target, world units
    float height = 5;           ///< above the target, world units
    float heightDamping = 2;    ///< per second
    float rotationDamping = 3;  ///< per second

    void lateUpdate() override;

    /// Angle interpolation in degrees the short way round, the fraction clamped to 0..1.
    static float lerpAngle(float from, float to, float t);
};

}  // namespace curbside
