/*
 * Binds MeshRenderer, Camera and MeshBatch to the registry passed in, one after another in that
 * order.
 */
#include "platform/render/RenderClasses.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshBatch.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

void registerRenderClasses(Registry& registry) {
    MeshRenderer::bind(registry);
    Camera::bind(registry);
    MeshBatch::bind(registry);
}

}  // namespace curbside
