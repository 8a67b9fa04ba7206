#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"

namespace curbside {

void MeshRenderer::bind(Registry& registry) {
    ClassBuilder<MeshRenderer>(registry, "MeshRenderer")
        .base<Component>()
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::sharedMaterial);
}

}  // namespace curbside
