#pragma once

#include "platform/core/Component.h"

namespace curbside {

/// A view of the scene; the one tagged "MainCamera" is drawn.
class Camera : public Component {
  public:
    static void bind(Registry& registry);

    float fieldOfView = 60;  ///< degrees, vertical
    float nearClip = 0.3f;   ///< metres
    float farClip = 1000;    ///< metres

    /// Join and leave the renderer's draw list (RenderTracking).
    void onEnable() override;
    void onDisable() override;
};

}  // namespace curbside
