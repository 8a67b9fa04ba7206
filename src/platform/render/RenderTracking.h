#pragma once

namespace curbside {

class Camera;
class MeshBatch;
class MeshRenderer;

/// What a renderer hears from the mesh renderers, mesh batches and cameras of the engine it is
/// attached to: each reports as it starts and stops being drawn (its onEnable / onDisable), so that
/// the renderer keeps its own draw list and never searches the scene. A RenderWorld that draws
/// meshes derives from this too.
class RenderTracking {
  public:
    virtual ~RenderTracking() = default;
    virtual void meshEnabled(MeshRenderer& mesh) = 0;
    virtual void meshDisabled(MeshRenderer& mesh) = 0;
    virtual void batchEnabled(MeshBatch& batch) = 0;
    virtual void batchDisabled(MeshBatch& batch) = 0;
    virtual void cameraEnabled(Camera& camera) = 0;
    virtual void cameraDisabled(Camera& camera) = 0;
};

}  // namespace curbside
