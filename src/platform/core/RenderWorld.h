#pragma once

namespace curbside {

/// What draws the scene, seen from the engine: only a handle the engine carries for its
/// components. Mesh renderers, cameras and interface elements report to it as they are enabled
/// and disabled (platform/render/RenderTracking.h, platform/ui/CanvasTracking.h), so that a
/// frame draws from its own lists instead of walking every component. Headless runs have none.
class RenderWorld {
  public:
    virtual ~RenderWorld() = default;
};

}  // namespace curbside
